/*
 * Checks the alerts that ask for text, a number or a name with a password. Keys and button answers
 * reach an alert either directly or through the static CAlertView calls, which act on the alert in
 * front. Typed characters go to the focused field, while return and escape press buttons and so
 * report to the delegate. Alerts shown here join state shared by all tests, so each test has to
 * leave none of its own shown.
 */
#include "platform/ModalInput.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform_ModalInput_test {

namespace {

// Records each pressed button together with the text at that moment, which shows that the fields
// can still be read inside the callback. The cast needs every alert given this delegate to be a
// ModalInput.
struct Answers : CAlertViewDelegate {
    std::vector<int> indexes;
    std::vector<std::u16string> texts;
    void alertViewClickedButtonAtIndex(CAlertView* alert, int index) override {
        indexes.push_back(index);
        texts.push_back(static_cast<ModalInput*>(alert)->text());
    }
};

}  // namespace

TEST(ModalInput, EachKindHasItsFields) {
    Answers d;
    auto text = ModalInput::initStringWithTitle(u"Name?", u"", &d, u"Cancel", u"OK");
    auto number = ModalInput::initNumberWithTitle(u"Age?", u"", &d, u"Cancel", u"OK");
    auto login = ModalInput::initNamePasswordWithTitle(u"Log in", u"", &d, u"Cancel", u"OK");
    ASSERT_TRUE(text && number && login);

    // Styles 2 and 3 decide which fields exist: one plain field for 2, a name and a password field
    // for 3. A number alert has the same style as a text alert and differs in its keyboard type.
    EXPECT_EQ(text->alertViewStyle(), 2);
    ASSERT_NE(text->textField, nullptr);
    EXPECT_EQ(text->textField, text->textFieldAtIndex(0));
    // An index past the last field answers null, so callers can probe for a second field.
    EXPECT_EQ(text->textFieldAtIndex(1), nullptr);
    EXPECT_EQ(text->passwordField, nullptr);
    EXPECT_EQ(text->textField->keyboardType, 0);

    EXPECT_EQ(number->alertViewStyle(), 2);
    ASSERT_NE(number->textField, nullptr);
    EXPECT_EQ(number->textField->keyboardType, 4);

    EXPECT_EQ(login->alertViewStyle(), 3);
    ASSERT_NE(login->textField, nullptr);
    ASSERT_NE(login->passwordField, nullptr);
    EXPECT_FALSE(login->textField->secureTextEntry);
    EXPECT_TRUE(login->passwordField->secureTextEntry);

    for (ModalInput* a : {text.get(), number.get(), login.get()}) {
        ASSERT_EQ(a->buttons.size(), 2u);
        EXPECT_EQ(a->buttons[0], u"Cancel");
        EXPECT_EQ(a->buttons[1], u"OK");
        EXPECT_EQ(a->cancelButtonIndex, 0);
        EXPECT_EQ(a->text(), u"") << "fields start empty";
        EXPECT_EQ(a->password(), u"");
    }
}

TEST(ModalInput, TextAndPasswordByStyle) {
    auto text = ModalInput::initStringWithTitle(u"Name?", u"", nullptr, u"Cancel", u"OK");
    text->typeText(u"Ada");
    EXPECT_EQ(text->text(), u"Ada");
    EXPECT_EQ(text->password(), u"Ada") << "a plain text alert answers its field as the password";

    auto login = ModalInput::initNamePasswordWithTitle(u"Log in", u"", nullptr, u"Cancel", u"OK");
    // The tab is not stored; it moves the focus, so the rest of the string lands in the password
    // field.
    login->typeText(u"ada\tsecret");
    EXPECT_EQ(login->text(), u"ada");
    EXPECT_EQ(login->password(), u"secret");

    // An alert without fields has to answer null and empty strings, not fail.
    CAlertView plain(u"", u"", nullptr);
    EXPECT_EQ(plain.textFieldAtIndex(0), nullptr);
    ModalInput bare(u"", u"", nullptr);
    EXPECT_EQ(bare.text(), u"") << "no fields";
    EXPECT_EQ(bare.password(), u"");
}

TEST(ModalInput, Typing) {
    struct Case {
        const char* name;
        int kind;  // 0 text, 1 number, 2 login
        std::u16string typed;
        // For the kinds with a single field both expectations are the same, because password()
        // answers that field too.
        std::u16string text, password;
        int focused;
    };
    // The emoji takes two UTF-16 units, and one backspace has to remove both or half a character
    // would remain. The number pad refuses U+0661 although it is a digit in Unicode: only 0 to 9
    // pass. The literal with \x7F is split because a hex escape would swallow the b that follows.
    // In "a\tp\tb" the second tab returns to the name, which becomes "ab".
    const Case cases[] = {
        {"letters", 0, u"Hello, world", u"Hello, world", u"Hello, world", 0},
        {"backspace", 0, u"abd\bc", u"abc", u"abc", 0},
        {"backspace on empty", 0, u"\b\bx", u"x", u"x", 0},
        {"a pair deleted whole", 0, u"a\U0001F600\b", u"a", u"a", 0},
        {"control characters dropped", 0,
         u"a\x01\x7F"
         u"b",
         u"ab", u"ab", 0},
        {"tab with one field stays", 0, u"a\tb", u"ab", u"ab", 0},
        {"number pad keeps digits", 1, u"1a2-3.5\u0661", u"1235", u"1235", 0},
        {"number pad backspace", 1, u"12\b3", u"13", u"13", 0},
        {"tab to the password", 2, u"ada\tpw", u"ada", u"pw", 1},
        {"tab wraps to the name", 2, u"a\tp\tb", u"ab", u"p", 0},
        {"backspace in the password", 2, u"\tpwx\b", u"", u"pw", 1},
    };
    for (const Case& c : cases) {
        auto a = c.kind == 0   ? ModalInput::initStringWithTitle(u"", u"", nullptr, u"Cancel", u"OK")
                 : c.kind == 1 ? ModalInput::initNumberWithTitle(u"", u"", nullptr, u"Cancel", u"OK")
                               : ModalInput::initNamePasswordWithTitle(u"", u"", nullptr, u"Cancel", u"OK");
        a->typeText(c.typed);
        EXPECT_EQ(a->text(), c.text) << c.name;
        EXPECT_EQ(a->password(), c.password) << c.name;
        EXPECT_EQ(a->focusedField(), c.focused) << c.name;
    }
}

TEST(ModalInput, AnswersAndKeysPressTheButtons) {
    struct Case {
        const char* name;
        std::u16string cancel;
        int answer;  // -1: none, then typed
        std::u16string typed;
        // The button indexes the delegate should hear, which differ from the answer when there is
        // no cancel button: OK then moves to index 0, yet answer 1 still means OK.
        std::vector<int> pressed;
        // Whether the call reports the input as used. Escape without a cancel button is used up
        // although it presses nothing.
        bool taken;
    };
    const Case cases[] = {
        {"answer 0 cancels", u"Cancel", 0, u"", {0}, true},
        {"answer 1 is OK", u"Cancel", 1, u"", {1}, true},
        {"answer 2 names no button", u"Cancel", 2, u"", {}, false},
        {"return is OK", u"Cancel", -1, u"abc\nzzz", {1}, true},
        {"escape cancels", u"Cancel", -1, u"ab\x1b", {0}, true},
        {"without cancel answer 1 is OK", u"", 1, u"", {0}, true},
        {"without cancel answer 0 is refused", u"", 0, u"", {}, false},
        {"without cancel escape does nothing", u"", -1, u"a\x1b", {}, true},
    };
    for (const Case& c : cases) {
        Answers d;
        auto a = ModalInput::initStringWithTitle(u"Name?", u"", &d, c.cancel, u"OK");
        a->show();
        ASSERT_EQ(CAlertView::frontmost(), a.get()) << c.name;
        bool taken = c.answer >= 0 ? CAlertView::answerFrontmost(c.answer) : CAlertView::typeIntoFrontmost(c.typed);
        EXPECT_EQ(taken, c.taken) << c.name;
        EXPECT_EQ(d.indexes, c.pressed) << c.name;
        EXPECT_EQ(a->isVisible(), c.pressed.empty()) << c.name << ": a pressed button dismisses";
        // The name is compared as a string, since comparing two char pointers would compare
        // addresses. Return presses OK at once, so the delegate sees "abc" without the "zzz" typed
        // after it.
        if (c.name == std::string("return is OK")) {
            EXPECT_EQ(d.texts, std::vector<std::u16string>{u"abc"});
        }
        // The three cases that press no button leave their alert shown. For the others this is a
        // second dismissal, which has to do no harm.
        a->dismiss();
    }
}

TEST(ModalInput, OnlyAnAlertWithFieldsTakesTyping) {
    CAlertView question(u"Which?", u"", nullptr);
    question.addButtonWithTitle(u"This");
    question.show();
    EXPECT_FALSE(CAlertView::typeIntoFrontmost(u"x")) << "a question has no field";
    {
        auto input = ModalInput::initStringWithTitle(u"Name?", u"", nullptr, u"Cancel", u"OK");
        input->show();
        EXPECT_TRUE(CAlertView::frontmostTakesText());
        EXPECT_TRUE(CAlertView::typeIntoFrontmost(u"x"));
        EXPECT_EQ(input->text(), u"x");
    }  // gone while shown
    // Destroying a shown alert has to take it off the front as well, or this call would reach a
    // dead object. The question is in front again.
    EXPECT_FALSE(CAlertView::frontmostTakesText());
    question.dismiss();
}

TEST(ModalInput, FieldsLieBetweenTheTitleAndTheButtonsAndATapFocusesOne) {
    auto login = ModalInput::initNamePasswordWithTitle(u"Log in", u"", nullptr, u"Cancel", u"OK");
    login->show();
    const int w = 320, h = 240;
    // Walk down the middle: the name field, the password field, then the
    // buttons.
    std::vector<std::pair<char, int>> seen;
    for (int y = 0; y < h; y++) {
        // Both are asked at the same point and answer -1 where they have nothing; a field wins
        // over a button.
        int f = login->fieldAt(w / 2, y, w, h), b = login->buttonAt(w / 2, y, w, h);
        std::pair<char, int> at = f >= 0   ? std::pair<char, int>{'f', f}
                                  : b >= 0 ? std::pair<char, int>{'b', b}
                                           : std::pair<char, int>{' ', 0};
        // An entry is added only when the row differs from the last one noted. Many rows of one
        // field count once, and the gaps between rows leave no trace.
        if (at.first != ' ' && (seen.empty() || seen.back() != at)) seen.push_back(at);
    }
    EXPECT_EQ(seen, (std::vector<std::pair<char, int>>{{'f', 0}, {'f', 1}, {'b', 0}, {'b', 1}}));
    int passwordY = -1;
    // Finds the first row of the password field, so the test does not depend on the exact layout.
    for (int y = 0; y < h && passwordY < 0; y++)
        if (login->fieldAt(w / 2, y, w, h) == 1) passwordY = y;
    EXPECT_TRUE(CAlertView::tapFrontmost(w / 2, passwordY, w, h));
    EXPECT_EQ(login->focusedField(), 1);
    EXPECT_TRUE(login->isVisible()) << "a tap on a field answers nothing";
    login->typeText(u"pw");
    EXPECT_EQ(login->password(), u"pw");
    EXPECT_EQ(login->fieldAt(2, passwordY, w, h), -1) << "beside the alert";
    login->dismiss();
}

}  // namespace platform_ModalInput_test
