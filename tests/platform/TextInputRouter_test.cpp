/*
 * Checks who receives typed text, compositions and keys as the keyboard passes between a game's
 * text field and the alerts over it. The router reaches the application through a callback, and
 * the receiver that focusTextReceiver set there gets the input unless an alert is in front. Fields
 * record their calls as strings, so a comparison covers order as well as content.
 */
#include "platform/TextInputRouter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/CRunApp.h"
#include "application/TextFocus.h"
#include "platform/ModalInput.h"

namespace platform_TextInputRouter_test {

namespace {

// A game text field that writes down what reaches it.
struct Field : TextReceiver {
    std::vector<std::string> got;
    void insertText(const std::string& t) override { got.push_back("text " + t); }
    void setComposition(const std::string& t) override { got.push_back("composing " + t); }
    void textKey(TextKey key, bool shift) override {
        got.push_back("key " + std::to_string(static_cast<int>(key)) + (shift ? " shift" : ""));
    }
    void resignFocus() override { got.push_back("resign"); }
};

TEST(TextInputRouter, TheAlertInFrontWithFieldsComesBeforeTheGamesField) {
    CRunApp app;
    TextInputRouter router([&app] { return &app; });
    EXPECT_FALSE(router.takesText()) << "nothing has the keyboard";

    Field field;
    focusTextReceiver(app, &field);
    EXPECT_TRUE(router.takesText());
    router.setComposition("ka");
    // The string is split at its control characters: "ab" arrives in one call, the backspace as
    // key 0, then "c", and the newline as key 6.
    router.typeString("ab\bc\n");
    EXPECT_EQ(field.got, (std::vector<std::string>{"composing ka", "text ab", "key 0", "text c", "key 6"}));

    // A question without fields takes the keyboard all the same: neither
    // text, nor composition, nor a key reaches the game's field, and what it
    // was composing ends there.
    router.setComposition("ki");
    CAlertView question(u"Which?", u"", nullptr);
    question.addButtonWithTitle(u"This");
    question.show();
    // Drops the recorded "ki", so the check below sees only what ending the composition sends: one
    // empty composition from the first call, nothing from the second.
    field.got.clear();
    router.endCompositionUnderAlert();
    router.endCompositionUnderAlert();
    EXPECT_EQ(field.got, std::vector<std::string>{"composing "}) << "ended once";
    field.got.clear();
    EXPECT_FALSE(router.takesText()) << "the question has no field to type into";
    router.insertText("x");
    router.setComposition("ka");
    router.textKey(TextKey::Return, false);
    EXPECT_EQ(field.got, std::vector<std::string>{}) << "the game's field under the question";

    {
        // The question is still up beneath this alert, so the input has to pick the frontmost of
        // the two.
        auto input = ModalInput::initStringWithTitle(u"Name?", u"", nullptr, u"Cancel", u"OK");
        input->show();
        field.got.clear();
        router.setComposition("ka");
        router.typeString("hey\b!");
        router.textKey(TextKey::Left, false);
        EXPECT_EQ(input->text(), u"he!") << "typing and backspace go to the alert";
        EXPECT_TRUE(field.got.empty()) << "the game's field hears nothing while the alert is in front";
        router.textKey(TextKey::Escape, false);
        EXPECT_FALSE(input->isVisible()) << "escape cancels the alert";
    }
    // The field kept its focus under both alerts; with the last one gone, typing reaches it
    // without focusing it again.
    question.dismiss();
    router.insertText("y");
    EXPECT_EQ(field.got, std::vector<std::string>{"text y"});

    releaseTextReceiver(app, &field);
    EXPECT_FALSE(router.takesText());
    router.insertText("z");
    EXPECT_EQ(field.got.size(), 1u) << "a released field hears nothing";
}

TEST(TextInputRouter, FocusMovesAndTheOldFieldResigns) {
    CRunApp app;
    Field a, b;
    focusTextReceiver(app, &a);
    focusTextReceiver(app, &b);
    EXPECT_EQ(a.got, std::vector<std::string>{"resign"});
    EXPECT_EQ(app.textReceiver, &b);
    releaseTextReceiver(app, &a);
    EXPECT_EQ(app.textReceiver, &b) << "only the field that has the keyboard can release it";
    TextInputRouter gone([] { return static_cast<CRunApp*>(nullptr); });
    EXPECT_FALSE(gone.takesText()) << "no application, no field";
    // With a null application the call has no receiver to reach and must simply return.
    gone.insertText("x");
}

}  // namespace

}  // namespace platform_TextInputRouter_test
