/*
 * These tests pin down the list's behaviour at its edges: reads and removals out of range, growth
 * of the storage, shifting, searching and sorting. The list is tried with plain ints, raw pointers
 * and unique_ptr entries. Tracked shows through its live count when an owning list destroys an
 * entry and when a non-owning one leaves it alone. The search and sort tests fill their lists with
 * CListItem objects whose data holds the order of insertion, so that a test can tell where an
 * entry came from.
 */
#include "services/CArrayList.h"

#include <gtest/gtest.h>

#include <random>

namespace services_CArrayList_test {

namespace {

// Counts live instances so that the owning forms can be checked.
struct Tracked {
    // Shared by the tests in this process, so a test that counts sets it to 0 first.
    static int live;
    int id;
    explicit Tracked(int id) : id(id) { live++; }
    ~Tracked() { live--; }
};
int Tracked::live = 0;

TEST(CArrayList, EmptyListAnswersNilAndZero) {
    CArrayList<int*> p;
    CArrayList<int> n;
    EXPECT_EQ(p.size(), 0);
    EXPECT_EQ(p.get(0), nullptr);
    EXPECT_EQ(n.getInt(0), 0);
    // The index -1 becomes the largest uint64_t, which is past the count like any other index too
    // large, so it answers 0.
    EXPECT_EQ(n.get(static_cast<uint64_t>(-1)), 0);
    EXPECT_EQ(p.indexOf(nullptr), -1);
    EXPECT_EQ(p.capacity(), 0u);
    p.removeIndex(0);
    p.set(0, nullptr);
    EXPECT_EQ(p.size(), 0);
}

TEST(CArrayList, GrowsByFiveBeyondTheRequest) {
    CArrayList<int> list;
    // Capacity after each add: the first gives 5, the sixth finds 5 entries in 5 places and moves
    // to 10, the eleventh moves to 15.
    uint64_t expected[] = {5, 5, 5, 5, 5, 10, 10, 10, 10, 10, 15};
    for (int k = 0; k < 11; k++) {
        EXPECT_EQ(list.addInt(k), static_cast<uint64_t>(k));
        EXPECT_EQ(list.capacity(), expected[k]) << "after add #" << k + 1;
    }
    list.clear();
    EXPECT_EQ(list.size(), 0);
    // Clearing drops the entries but keeps the storage.
    EXPECT_EQ(list.capacity(), 15u);
}

TEST(CArrayList, SetAtGrowFillsWithNil) {
    int x = 0;
    CArrayList<int*> list;
    list.setAtGrow(7, &x);
    EXPECT_EQ(list.size(), 8);
    // Index 7 needs 8 entries, and 5 spare places on top make 13.
    EXPECT_EQ(list.capacity(), 13u);
    for (int k = 0; k < 7; k++) EXPECT_EQ(list.get(k), nullptr) << "entry " << k;
    EXPECT_EQ(list.get(7), &x);
    // A negative index is out of range, never a huge allocation.
    list.setAtGrow(static_cast<uint64_t>(-1), &x);
    EXPECT_EQ(list.size(), 8);
}

TEST(CArrayList, IntsRoundTripAndSearch) {
    CArrayList<int> list;
    list.addInt(-1);
    list.addInt(INT32_MIN);
    list.addInt(7);
    EXPECT_EQ(list.getInt(0), -1);
    EXPECT_EQ(list.getInt(1), INT32_MIN);
    EXPECT_EQ(list.indexOfInt(-1), 0);
    EXPECT_EQ(list.indexOfInt(7), 2);
    EXPECT_EQ(list.indexOfInt(8), -1);
    list.removeInt(-1);
    EXPECT_EQ(list.size(), 2);
    // The removal is by value and closes the gap, so the entry at 1 moves to 0.
    EXPECT_EQ(list.getInt(0), INT32_MIN);
    list.set(5, 3);  // out of range: ignored
    list.set(1, 3);
    EXPECT_EQ(list.getInt(1), 3);
}

TEST(CArrayList, InsertAndRemoveShift) {
    CArrayList<int> list;
    for (int v : {1, 2, 4}) list.addInt(v);
    // The list goes from 1,2,4 to 1,2,3,4, then to 0,1,2,3,4, and the append ends it with 5, so
    // that each entry equals its index.
    list.addIndex(2, 3);
    list.addIndex(0, 0);
    list.addIndex(99, 5);  // beyond the count: appended
    ASSERT_EQ(list.size(), 6);
    for (int k = 0; k < 6; k++) EXPECT_EQ(list.getInt(k), k);
    list.removeIndex(6);  // equal to the count: nothing
    EXPECT_EQ(list.size(), 6);
    list.removeIndex(0);
    EXPECT_EQ(list.getInt(0), 1);
    EXPECT_EQ(list.size(), 5);
    list.removeIndex(4);  // the last entry
    EXPECT_EQ(list.size(), 4);
    // The list is now 1,2,3,4, so index 4 is just past the end and reads as 0.
    EXPECT_EQ(list.getInt(4), 0);
    // The argument is the value 3, not an index: 1,2,4 remains.
    list.removeObject(3);
    EXPECT_EQ(list.getInt(2), 4);
    EXPECT_EQ(list.size(), 3);
}

TEST(CArrayList, OwningListDestroysWhatItDrops) {
    Tracked::live = 0;
    {
        CArrayList<std::unique_ptr<Tracked>> list;
        for (int k = 0; k < 6; k++) list.add(std::make_unique<Tracked>(k));
        list.add(nullptr);
        EXPECT_EQ(Tracked::live, 6);
        list.removeIndexRelease(0);
        EXPECT_EQ(Tracked::live, 5);
        // The entry with id 1 is at the front now; removing it leaves 2,3,4,5,nil.
        list.removeObjectRelease(list.get(0));
        EXPECT_EQ(Tracked::live, 4);
        list.removeIndexRelease(100);
        EXPECT_EQ(Tracked::live, 4);
        // Taking hands ownership to the caller: the entry leaves the list, yet the live count
        // stays at 4.
        std::unique_ptr<Tracked> kept = list.take(0);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->id, 2);
        EXPECT_EQ(Tracked::live, 4);
        // The replaced entry, id 3, is destroyed while 9 comes in, so the count is 4 again: 2 in
        // kept, and 9, 4, 5 in the list.
        list.set(0, std::make_unique<Tracked>(9));
        EXPECT_EQ(Tracked::live, 4);
        EXPECT_EQ(list.size(), 4);  // 9, 4, 5, nil
        list.clearRelease();        // the nil entry is skipped
        EXPECT_EQ(list.size(), 0);
        // The one left is the entry in kept, which the list no longer owns.
        EXPECT_EQ(Tracked::live, 1);
        list.add(std::make_unique<Tracked>(10));
        list.freeRelease();
        EXPECT_EQ(Tracked::live, 1);
        // Left in the list on purpose: the end of the scope must destroy it together with kept,
        // which brings the count to 0.
        list.add(std::make_unique<Tracked>(11));
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(CArrayList, NonOwningListLeavesEntriesAlone) {
    Tracked::live = 0;
    {
        Tracked a(1), b(2);
        CArrayList<Tracked*> list;
        list.add(&a);
        list.add(nullptr);
        list.add(&b);
        // The nil entry is left out of the answer.
        EXPECT_EQ(list.getNSArray(), (std::vector<Tracked*>{&a, &b}));
        list.clear();
        EXPECT_EQ(Tracked::live, 2);
    }
}

CArrayList<std::unique_ptr<CListItem>> items(std::initializer_list<const char16_t*> strings) {
    CArrayList<std::unique_ptr<CListItem>> list;
    int n = 0;
    // The running number goes into the item's data, so the original position survives a sort.
    for (const char16_t* s : strings) list.add(CListItem::initWithString(s, n++));
    return list;
}

TEST(CArrayList, FindStringIgnoresCase) {
    auto list = items({u"A", u"ABC", u"abcd", u"xyz"});
    struct Case {
        const char16_t* needle;
        uint64_t start;
        // The expected index, or -1, for a match at the beginning of an entry and for a match of
        // the whole entry. From 2, "abc" begins "abcd" but equals nothing; the empty needle begins
        // the entry at 0 and equals none; a start of 4 is past the end.
        int64_t prefix, exact;
    } cases[] = {
        {u"ab", 0, 1, -1}, {u"abc", 0, 1, 1}, {u"ABCD", 0, 2, 2}, {u"abc", 2, 2, -1},
        {u"a", 4, -1, -1}, {u"q", 0, -1, -1}, {u"", 0, 0, -1},    {u"XYZ", 0, 3, 3},
    };
    for (const auto& c : cases) {
        std::u16string s(c.needle);
        EXPECT_EQ(list.findString(s, c.start), c.prefix) << "findString #" << (&c - cases) << " from " << c.start;
        EXPECT_EQ(list.findStringExact(s, c.start), c.exact) << "findStringExact #" << (&c - cases);
    }
}

TEST(CArrayList, SortsItemsIgnoringCase) {
    auto list = items({u"b", u"C", u"a"});
    list.sortCListItems();
    EXPECT_EQ(list.get(0)->string, u"a");
    EXPECT_EQ(list.get(1)->string, u"b");
    EXPECT_EQ(list.get(2)->string, u"C");
    // "C" was added second, so its data is 1: the data moves with its string.
    EXPECT_EQ(list.get(2)->data, 1);
}

TEST(CArrayList, SortsLongListsAndKeepsEqualsInOrder) {
    // A fixed seed gives the same strings on each run.
    std::mt19937 rng(5);
    CArrayList<std::unique_ptr<CListItem>> list;
    for (int k = 0; k < 300; k++) {
        std::u16string s;
        for (int c = 0; c < 2; c++) {
            // Six letters in two places make 36 strings when case is ignored, so 300 items must
            // contain equal ones.
            char16_t ch = static_cast<char16_t>(u'a' + rng() % 6);
            if (rng() & 1) ch = static_cast<char16_t>(ch - 32);
            s.push_back(ch);
        }
        list.add(CListItem::initWithString(s, k));
    }
    list.sortCListItems();
    ASSERT_EQ(list.size(), 300);
    for (int k = 1; k < 300; k++) {
        int cmp = caseInsensitiveCompare(list.get(k - 1)->string, list.get(k)->string);
        ASSERT_LE(cmp, 0) << "entries " << k - 1 << " and " << k;
        // Data rises with insertion, so equal strings must still have rising data; an unstable
        // sort would fail here.
        if (cmp == 0) {
            EXPECT_LT(list.get(k - 1)->data, list.get(k)->data) << "equal strings at " << k;
        }
    }
}

}  // namespace

}  // namespace services_CArrayList_test
