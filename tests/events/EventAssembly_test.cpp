// Preparation and assembly of small written programs: which list holds which
// event, with which group flags, and what the object infos receive.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "application/CRunApp.h"
#include "dwzwriter/Routines.h"
#include "events/CEventProgram.h"
#include "events/CPosOnLoop.h"
#include "extensions/CExtLoader.h"
#include "runtime/CObjInfo.h"
#include "runtime/CRun.h"
#include "runtime/PlayFixture.h"
#include "services/CFile.h"

namespace events_EventAssembly_test {

namespace {

using namespace dwzw;
// A copy of a packed record's field (gtest binds references).
template <typename T>
T value(T v) {
    // Returning by value gives an aligned temporary that a reference can bind to, which a packed
    // field may not be.
    return v;
}

using Entries = std::vector<std::pair<int, int>>;  // (group, event) indexes

// Description of one object info to put in the run. Qualifiers are given without their high bit: 3
// here matches 0x8003 in the events.
struct Oi {
    int16_t oi;
    int16_t type = 2;
    std::vector<int16_t> qualifiers = {};
    int32_t oeFlags = 0x230;  // movements, animations, sprite
};

// Takes a written program through loading, preparation and assembly against a run that holds only
// the given object infos. The members are destroyed in reverse order, so the bytes outlive the
// file and the event program made over them.
struct Assembled {
    std::vector<uint8_t> bytes;
    std::unique_ptr<CFile> file;
    CRunApp app;
    CRun run{&app};
    CEventProgram ev{&app};
    EventLayout layout;

    Assembled(EventProgram p, const std::vector<Oi>& ois, bool unicode = false,
              const std::function<void(CRunApp&)>& setUp = {}) {
        p.nConditions.fill(40);
        // The application and the encoder have to agree on the string width, or the strings in the
        // events would be read wrongly.
        app.bUnicode = unicode;
        // Runs before loading, so that what a test installs in the application, such as an
        // extension list, is in place for every later step.
        if (setUp) setUp(app);
        bytes = eventChunk(p, unicode);
        // Computed from the same program and width as the bytes, so its offsets are the ones the
        // assembled lists hold.
        layout = eventLayout(p, unicode);
        file = CFile::initWithBytes(bytes.data(), bytes.size());
        // The application gets a plain pointer; the file stays owned by this struct.
        app.file = file.get();
        EXPECT_TRUE(ev.load(bytes.size()));
        for (const Oi& o : ois) {
            auto oil = std::make_unique<CObjInfo>();
            oil->oilOi = o.oi;
            oil->oilType = o.type;
            oil->oilOEFlags = o.oeFlags;
            // -1 marks an unused qualifier slot. The given qualifiers then fill the slots from the
            // front and must not outnumber them.
            oil->oilQualifiers.fill(-1);
            for (size_t i = 0; i < o.qualifiers.size(); i++) oil->oilQualifiers[i] = o.qualifiers[i];
            // The order of the descriptions becomes the position in the run's list, which is what
            // assembled events and the helpers below refer to.
            run.rhOiList.push_back(std::move(oil));
        }
        run.rhMaxOI = static_cast<int>(ois.size());
        // The object infos must already be listed and the run attached, because the next two steps
        // replace object numbers by positions in that list.
        ev.setCRun(&run);
        ev.prepareProgram();
        ev.assemblePrograms();
    }

    // Turns an assembled list into (group, event) indexes. A list is a row of offset pairs ended
    // by 0xFFFFFFFF, and null counts as empty. An offset that the layout does not know becomes -1,
    // so a stray entry fails the comparison instead of vanishing.
    Entries entries(const uint32_t* list) const {
        Entries out;
        for (; list != nullptr && *list != 0xFFFFFFFF; list += 2) {
            int g = -1, e = -1;
            for (size_t i = 0; i < layout.groups.size(); i++)
                if (layout.groups[i] == list[0]) g = static_cast<int>(i);
            // The check on g comes first because an unknown group has no events to search, and -1
            // must not be used as an index.
            for (size_t i = 0; g >= 0 && i < layout.events[static_cast<size_t>(g)].size(); i++)
                if (layout.events[static_cast<size_t>(g)][i] == list[1]) e = static_cast<int>(i);
            out.push_back({g, e});
        }
        return out;
    }
    // The list of a condition: a system one, or one of the object info at position.
    Entries system(RoutineCode c) const { return entries(ev.systemEventList(c.type, c.num)); }
    Entries object(size_t position, RoutineCode c) const { return object(position, c.num); }
    Entries object(size_t position, int num) const {
        // Condition numbers are negative, so the slot lies -num places after the start of the
        // object info's own part of the table: -85 is 85 places on.
        uint32_t slot = run.rhOiList[position]->oilEvents + static_cast<uint32_t>(-num);
        uint32_t offset = ev.listPointers[slot];
        // Offset 0 means that no group uses the condition, which is reported as an empty list.
        return offset != 0 ? entries(ev.eventList(offset)) : Entries{};
    }
    tagEVG* group(size_t i) { return ev.groupAt(layout.groups[i]); }
    tagEVT* event(size_t g, size_t e) { return ev.eventAt(layout.events[g][e]); }
    CObjInfo& oil(size_t i) { return *run.rhOiList[i]; }
};

Group only(std::vector<Event> conditions, std::vector<Event> actions = {}) {
    return Group{.conditions = std::move(conditions), .actions = std::move(actions)};
}

EventProgram program(std::vector<Group> groups, std::vector<Qualifier> qualifiers = {}) {
    EventProgram p;
    p.groups = std::move(groups);
    p.qualifiers = std::move(qualifiers);
    return p;
}

TEST(EventAssembly, OrGroupsAreListedUnderEachAlternative) {
    struct Case {
        const char* what;
        std::vector<Event> conditions;
        // Indexes count the OR markers too: in "A or B" the marker is event 1, so the second
        // condition is event 2.
        Entries inFirst, inSecond;  // lists of always and never
        uint16_t flags;
        int32_t markerCode;
    };
    // A group without a marker is listed under its first condition only; with markers, each
    // alternative gets an entry. In the last row the first marker decides for the group: the
    // second is written as a plain OR but is expected to become CNDL_ORFILTER as well.
    const Case cases[] = {
        {"A and B", {condition(cnd::always), condition(cnd::never)}, {{0, 0}}, {}, 0, 0},
        {"A or B", {condition(cnd::always), orMarker(), condition(cnd::never)}, {{0, 0}}, {{0, 2}}, 0x0400, CNDL_OR},
        {"A or-filtered B or C",
         {condition(cnd::always), orMarker(true), condition(cnd::never), orMarker(false), condition(cnd::compare)},
         {{0, 0}},
         {{0, 2}},
         0x1400,
         CNDL_ORFILTER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Assembled a(program({only(c.conditions)}), {});
        EXPECT_EQ(a.system(cnd::always), c.inFirst);
        EXPECT_EQ(a.system(cnd::never), c.inSecond);
        EXPECT_EQ(a.group(0)->evgFlags & 0x1400, c.flags);
        // Markers stand at the odd indexes 1 and 3. The row without markers has code 0 and is
        // skipped, since its event 1 is a real condition.
        for (size_t e = 1; e < c.conditions.size(); e += 2)
            if (c.markerCode != 0) {
                EXPECT_EQ(value(a.event(0, e)->evtCode), c.markerCode) << "marker " << e;
            }
    }
}

TEST(EventAssembly, ObjectConditionsAndCollisions) {
    // Object infos: 10 (X), 11 (Y), 12 (Z, in qualifier 0x8003 twice), 13 (not a real sprite, type 3).
    EventProgram p = program(
        {
            only({collidesWith(10, 11)}),
            only({collidesWith(10, 10)}),
            only({collidesWith(11, 10)}),
            only({condition(cnd::fontIsStruckOut, static_cast<int16_t>(0x8003))}),
            only({condition(cnd::overlaps, 10, {objectParam(13, kind::text)})}),
        },
        {{static_cast<int16_t>(0x8003), 2}, {static_cast<int16_t>(0x8004), 2}});
    Assembled a(p, {{10}, {11}, {12, 2, {3, 3}}, {13, 3, {}, 0x1000}});
    // A collision between two objects is listed under both, whichever is written first. Group 1,
    // where X meets its own kind, still appears only once.
    EXPECT_EQ(a.object(0, cnd::collidesWith), (Entries{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(a.object(1, cnd::collidesWith), (Entries{{0, 0}, {2, 0}}));
    EXPECT_EQ(a.object(2, cnd::fontIsStruckOut), (Entries{{3, 0}, {3, 0}})) << "a member listing the qualifier twice";
    EXPECT_EQ(a.object(0, cnd::fontIsStruckOut), Entries{});
    ASSERT_EQ(a.ev.qualToOiList.size(), 2u);
    // Two words for each membership and a closing pair of -1. Object 12 lists the qualifier twice,
    // so it appears twice, and nQoi counts words: 2 entries make 4.
    EXPECT_EQ(a.ev.qualToOiList[0]->qoiList, (std::vector<int16_t>{12, 2, 12, 2, -1, -1}));
    EXPECT_EQ(a.ev.qualToOiList[0]->nQoi, 4);
    EXPECT_TRUE(a.ev.qualToOiList[1]->qoiList.empty());
    EXPECT_EQ(a.ev.qual_GetFirstOiList(static_cast<int16_t>(0x8001)), -1) << "a qualifier without members";
    // Pairs of object number and list position: Y is 11 at position 1, X is 10 at position 0.
    // Group 2 repeats the pair X and Y in the other order and adds no duplicate.
    EXPECT_EQ(a.oil(0).oilColList, (std::vector<int16_t>{11, 1, 10, 0, -1, -1}));
    EXPECT_EQ(a.oil(1).oilColList, (std::vector<int16_t>{10, 0, -1, -1}));
    // Y has only collisions and gets 0x0180, so the additional 0x1000 on X comes from the overlap
    // with object 13.
    EXPECT_EQ(a.oil(0).oilLimitFlags, 0x1180) << "collisions, overlap with a non-sprite";
    EXPECT_EQ(a.oil(1).oilLimitFlags, 0x0180);
    EXPECT_EQ(a.oil(3).oilLimitFlags, 0x0100);
    EXPECT_EQ(value(a.event(0, 0)->evtOiList), 0);
    EXPECT_EQ(evtParams(a.event(0, 0))->evpW(0), 1) << "object parameter bound to Y's position";
    // A qualifier is bound by keeping the high bit and replacing the number by its index in
    // qualToOiList, here 0, so 0x8003 becomes 0x8000.
    EXPECT_EQ(value(a.event(3, 0)->evtOiList), static_cast<int16_t>(0x8000));
}

// An extension's own conditions (-81 and below) are listed under its object
// as far as the extension list says it has conditions.
TEST(EventAssembly, ExtensionConditionsUpToTheListedCount) {
    EventProgram p =
        program({only({condition(32, -85, 20)}), only({condition(32, -92, 20)}), only({condition(32, -93, 20)})});
    Assembled a(p, {{20, 32}}, false, [](CRunApp& app) {
        app.extLoader = std::make_unique<CExtLoader>(&app);
        app.extLoader->extMaxHandles = 1;
        // Numbers start at -81, so twelve conditions reach down to -92, and -93 would be the
        // thirteenth.
        app.extLoader->numOfConditions = {12};  // the layer object's count
    });
    EXPECT_EQ(a.object(0, -85), (Entries{{0, 0}}));
    EXPECT_EQ(a.object(0, -92), (Entries{{1, 0}})) << "the twelfth";
    EXPECT_EQ(a.object(0, -93), Entries{}) << "beyond the count";
}

TEST(EventAssembly, AlwaysTimerAndEmptyLists) {
    Event always = condition(cnd::compare);
    // The flag has to be set before the program is encoded. It adds the event to the always list
    // without taking it out of its own condition's list, as the last check shows.
    always.flags = EVFLAGS_ALWAYS;
    Assembled none(program({only({condition(cnd::always)})}), {});
    // Without such events the pointers are null, not lists with only an end mark, so code that
    // walks them must test for null first.
    EXPECT_EQ(none.ev.rhEventAlways, nullptr);
    EXPECT_EQ(none.ev.rh4TimerEventsBase, nullptr);
    EXPECT_TRUE(none.ev.bReady);
    Assembled a(program({only({condition(cnd::timerReached, 0, {timeParam(100)})}), only({always})}), {});
    EXPECT_EQ(a.entries(a.ev.rhEventAlways), (Entries{{1, 0}}));
    EXPECT_EQ(a.entries(a.ev.rh4TimerEventsBase), (Entries{{0, 0}}));
    EXPECT_EQ(a.system(cnd::compare), (Entries{{1, 0}}));
}

TEST(EventAssembly, PreparationDeactivatesBlocksAndResetsState) {
    Event once = condition(cnd::once);
    Assembled a(program({
                    only({blockOpen(GROUPSTATE_INACTIVEATSTART)}),
                    only({condition(cnd::always)}),
                    only({blockOpen(0)}),
                    only({condition(cnd::always)}),
                    only({blockClose()}),
                    only({blockClose()}),
                    only({once}, {action(act::nothing, 0, {timeParam(5)}), action(act::nothing, 0, {everyParam(300)})}),
                }),
                {});
    // Groups 0 to 5 are the outer block with its markers, its condition group and the nested
    // block. The nested block is written as active but is switched off with its parent.
    for (size_t g = 0; g < 6; g++) EXPECT_EQ(a.group(g)->evgFlags & 0x4000, 0x4000) << "group " << g;
    EXPECT_EQ(a.group(6)->evgFlags & 0x4000, 0);
    EXPECT_EQ(evtParams(a.event(0, 0))->evpW(0), 0x9);
    EXPECT_EQ(evtParams(a.event(2, 0))->evpW(0), 0x4) << "deactivated with its parent";
    // Actions follow the conditions in the numbering, so event 2 of this group is its second
    // action, the one with the 300 interval.
    eventParam* every = evtParams(a.event(6, 2));
    EXPECT_EQ(every->evpL(1), 300);
    // The only-once bit survives a second assembly; the others do not.
    a.group(6)->evgFlags |= 0x000F;
    // Both groups get the same four low bits. Only group 6 has a once condition, so it should keep
    // bit 0x0001 while group 1 loses all four.
    a.group(1)->evgFlags |= 0x000F;
    a.group(0)->evgRestrictValue = 7;
    a.ev.assemblePrograms();
    EXPECT_EQ(a.group(6)->evgFlags & 0x000F, 0x0001);
    EXPECT_EQ(a.group(1)->evgFlags & 0x000F, 0);
    a.ev.prepareProgram();
    EXPECT_EQ(value(a.group(0)->evgRestrictValue), 7u) << "marker groups keep their restriction values";
}

TEST(EventAssembly, StopActionsGiveObstacleListsAndLimitFlags) {
    EventProgram p = program({
        only({collidesWith(10, 11)}, {stop(10)}),
        only({collidesWith(11, 10)}, {bounce(10)}),
        only({condition(cnd::leftPlayArea, 11, {shortParam(20, 5)})}, {stop(11), action(act::wrap, 11)}),
        only({collidesWithBackdrop(11)}, {action(act::swapPosition, 11), stop(11)}),
    });
    Assembled a(p, {{10}, {11}});
    // The value is an index into limitBuffer, so X's obstacles start at its first word. The stop
    // and the bounce both concern Y, which is therefore listed once before the closing -1.
    EXPECT_EQ(a.oil(0).oilLimitList, 0);
    EXPECT_EQ(a.ev.limitBuffer, (std::vector<int16_t>{11, -1}));
    // Y's stop actions answer leaving the play area and touching the backdrop, not another object,
    // so it has no obstacle list.
    EXPECT_EQ(a.oil(1).oilLimitList, -1);
    // The flags of all groups are combined: 5 is the sides in the leaving condition and 0x0180 is
    // what object collisions gave in the earlier test. The cast keeps bit 0x8000 from making the
    // value negative.
    EXPECT_EQ(static_cast<uint16_t>(a.oil(1).oilLimitFlags), 0x8000 | 0x8010 | 5 | 0x0180 | 0x0600);
    EXPECT_EQ(a.oil(1).oilWrap, 5) << "wrap sides of the leaving condition with a wrap action";
    EXPECT_EQ(a.group(0)->evgFlags & 0x0810, 0x0800);
    // Group 3 has 0x0010 besides the stop bit 0x0800; it is the one with the swap-position action.
    // Groups 0 and 2 stop an object without it.
    EXPECT_EQ(a.group(3)->evgFlags & 0x0810, 0x0810);
    EXPECT_EQ(a.group(2)->evgFlags & 0x0810, 0x0800);
}

TEST(EventAssembly, StringConstantsAndLoops) {
    for (bool unicode : {false, true}) {
        SCOPED_TRACE(unicode ? "unicode" : "8-bit");
        // Three ways to name a loop: a constant in a start action, the same name in another case
        // in a condition, and a name put together at run time.
        EventProgram p = program({
            only({condition(cnd::always)}, {startLoop("Loop", {num(3)})}),
            only({onLoop("lOOP")}),
            only({condition(cnd::onLoop, 0, {expression({str("a"), op(2), str("Ü")})})}),
        });
        Assembled a(p, {}, unicode);
        ASSERT_NE(a.ev.allocatedStrings, nullptr);
        // The strings keep their order and case, and names that differ only in case are separate
        // entries.
        EXPECT_EQ(*a.ev.allocatedStrings, (std::vector<std::u16string>{u"Loop", u"lOOP", u"a", u"Ü"}));
        // Only the condition with a constant name gets an entry. The computed name cannot be
        // matched in advance and sets rh4ComplexOnLoop instead.
        ASSERT_EQ(a.run.rh4PosOnLoop.size(), 1u);
        EXPECT_EQ(a.run.rh4PosOnLoop[0]->name, u"lOOP");
        EXPECT_EQ(a.run.rh4PosOnLoop[0]->posPairs,
                  (std::vector<int32_t>{static_cast<int32_t>(a.layout.groups[1]), 0, -1}));
        EXPECT_TRUE(a.run.rh4ComplexOnLoop);
        // Entries are counted from 1 here, and "Loop" finds "lOOP" because the names are matched
        // without regard to case.
        EXPECT_EQ(evtParams(a.event(0, 1))->evpW(0), 1) << "the start-loop action names entry 1";
        // A second assembly keeps the converted indexes.
        a.ev.assemblePrograms();
        // Treating the stored indexes as text again would add strings or break the lookup below,
        // so the count must stay 4.
        EXPECT_EQ(a.ev.allocatedStrings->size(), 4u);
        EXPECT_EQ(*a.ev.stringConstant(evpFirstExp(evtParams(a.event(1, 0)))), u"lOOP");
    }
}

// The frame start assembles the loaded program and hands the frame's objects
// their list tables: an object event reaches the groups listed for it.
struct ListRecorder : CEventProgram {
    using CEventProgram::CEventProgram;
    // Records the list instead of evaluating it, so the test sees which list an event reached
    // without running any conditions or actions.
    void computeEventList(const uint32_t* list, CObject*) override { lists.push_back(list); }
    std::vector<const uint32_t*> lists;
};

TEST(EventAssembly, ObjectsOfTheFrameReceiveTheirLists) {
    EventProgram ep = program({
        only({condition(cnd::fontIsStruckOut, 1)}, {action(act::setPosition, 1)}),
        only({collidesWith(1, 1)}),
    });
    ep.nConditions[9] = 10;
    dwzw::Frame frame;
    frame.objects = {{.oi = 1, .x = 10, .y = 10}};
    frame.events = eventChunk(ep, false);
    PlayedApp p(objectApp({dwzw::objectInfo(dwzw::Active{.handle = 1, .name = "Ball"})}, frame));
    ASSERT_TRUE(p.loaded);
    auto rec = std::make_unique<ListRecorder>(&p.app);
    ListRecorder* ev = rec.get();
    // The recorder must replace the loaded program before the first tick, because that tick starts
    // the frame and assembles whatever program is installed. The application owns it from here; ev
    // remains a plain pointer to it.
    p.app.events = std::move(rec);
    ASSERT_TRUE(p.tick());
    CObject* o = p.app.run->objectAt(0);
    ASSERT_NE(o, nullptr);
    ASSERT_NE(o->hoEvents, nullptr);
    EXPECT_EQ(o->hoLimitFlags, 0x0180);
    EXPECT_NE(o->hoOEFlags & 0x4000, 0) << "an object that collides is never asleep";
    EXPECT_EQ(o->hoOiList->oilColList, (std::vector<int16_t>{1, 0, -1, -1}));
    // The call returns true because a list exists for this object and condition, and that one list
    // is passed to the recorder.
    ASSERT_TRUE(ev->handle_Event(o, code(cnd::fontIsStruckOut)));
    ASSERT_EQ(ev->lists.size(), 1u);
    EXPECT_EQ(ev->lists[0][0], 0u) << "group 0 at the block's start";
    // Words 0 and 1 are the single entry's group and event offsets, so the end mark is at word 2.
    EXPECT_EQ(ev->lists[0][2], 0xFFFFFFFFu);
    EXPECT_FALSE(ev->handle_Event(o, code(cnd::onEachObject))) << "a condition no group names";
    EXPECT_FALSE(ev->handle_Event(o, eventCode(2, -3000))) << "a number beyond the table";
}

}  // namespace

}  // namespace events_EventAssembly_test
