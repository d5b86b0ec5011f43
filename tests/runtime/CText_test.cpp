/*
 * Plays a small application tick by tick to check text objects, question objects and the alert a
 * question puts up. TextGame builds one frame with a text and a question that is not created at
 * start, puts a recording event program in place before the first tick and keeps a pointer to the
 * text. The question tests create the question, tick so that it shows its alert, and then either
 * click a button and read the recorded events after another tick, or end the game with the alert
 * still up. The frontmost alert is reached through static calls, so it is shared by everything in
 * the process.
 */
#include "runtime/CText.h"

#include <gtest/gtest.h>

#include "dwzwriter/Routines.h"
#include "graphics/CTextSurface.h"
#include "platform/CAlertView.h"
#include "runtime/CQuestion.h"
#include "runtime/CRSpr.h"
#include "runtime/PlayFixture.h"
#include "services/Strings.h"

namespace runtime_CText_test {

namespace {

constexpr int16_t kText = 1, kQuestion = 2;

dwzw::ObjectInfo threeParagraphs() {
    dwzw::ObjectInfo oi =
        dwzw::objectInfo(dwzw::Text{.handle = kText, .name = "Texts", .color = 0x0000FF, .width = 90, .height = 25});
    // Three paragraphs make 2 the highest index, which is where the clamping steps below expect a
    // request for 7 to end.
    oi.common->texts->texts = {{0, 0x1, 0x0000FF, "zero"}, {0, 0, 0, "one"}, {0, 0, 0, "two"}};
    return oi;
}

struct TextGame {
    PlayedApp p;
    CText* shown = nullptr;
    RecordingEvents* events = nullptr;

    TextGame() : p(objectApp({threeParagraphs(), quiz()}, frame())) {
        EXPECT_TRUE(p.loaded);
        // The raw pointer has to be taken before the move, since the application owns the recorder
        // afterwards. The swap comes before the first tick, so the events of that loop are already
        // recorded.
        auto rec = std::make_unique<RecordingEvents>(&p.app);
        events = rec.get();
        p.app.events = std::move(rec);
        EXPECT_TRUE(p.tick());
        // The text is the first object of the frame, so it lands in slot 0. The cast gives null if
        // something else is there, which is why the tests check shown before using it.
        shown = dynamic_cast<CText*>(p.app.run->objectAt(0));
    }
    static dwzw::ObjectInfo quiz() {
        // The first paragraph is the question and the others are its answers. Answers count from
        // 1, so the correct one, 2, is "That", which the alert shows as button 1.
        return dwzw::objectInfo(dwzw::Question{.handle = kQuestion,
                                               .name = "Quiz",
                                               .paragraphs = {"Which?", "This", "That"},
                                               .correct = {2},
                                               .visible = false});
    }
    static dwzw::Frame frame() {
        dwzw::Frame f;
        // The question is not visible at start: it waits for its creation.
        f.objects = {{.oi = kText, .x = 30, .y = 40}, {.oi = kQuestion}};
        return f;
    }
    CQuestion* ask() {
        // A negative number means that nothing was created. EXPECT does not leave the function, so
        // the failure is also passed on as null for the caller's ASSERT to stop at.
        int n = p.app.run->f_CreateObject(-1, kQuestion, 0, 0, 0, 0, -1, -1);
        EXPECT_GE(n, 0) << "f_CreateObject of the question";
        return n >= 0 ? dynamic_cast<CQuestion*>(p.app.run->objectAt(n)) : nullptr;
    }
};

TEST(CText, SetUpFromTheDefinition) {
    TextGame g;
    ASSERT_NE(g.shown, nullptr);
    CText& t = *g.shown;
    EXPECT_EQ(t.rsMaxi, 3);
    EXPECT_EQ(t.rsMini, 0);
    EXPECT_EQ(t.rsFont, -1);
    EXPECT_EQ(t.rsTextColor, 0x0000FF);
    EXPECT_EQ(t.hoImgWidth, 90);
    EXPECT_EQ(t.rsBoxCy, 25);
    EXPECT_EQ(t.textSurface->width, 90);
    EXPECT_EQ(toUtf8(t.rsTextBuffer), "zero") << "created with the frame: the first paragraph";
    int n = g.p.app.run->f_CreateObject(-1, kText, 5, 5, 0, 0, -1, -1);
    ASSERT_GE(n, 0);
    auto* made = dynamic_cast<CText*>(g.p.app.run->objectAt(n));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(toUtf8(made->rsTextBuffer), "") << "created by an action: an empty buffer";
}

TEST(CText, TxtChangeClampsAndAnswersWhetherToRedraw) {
    TextGame g;
    ASSERT_NE(g.shown, nullptr);
    CText& t = *g.shown;
    // The steps share one object, so each starts from the paragraph the previous one left. 7 is
    // cut to 2 and answers true; asking for 2 again changes nothing and answers false. -5 is cut
    // to -1, not 0, and leaves "two" in the buffer. While hidden, going from 0 to 1 answers false
    // although the index and the buffer do change.
    struct Step {
        int n;
        bool hidden;
        bool answer;
        int mini;
        const char* buffer;
    } steps[] = {
        {7, false, true, 2, "two"},  {2, false, false, 2, "two"}, {-5, false, true, -1, "two"},
        {0, false, true, 0, "zero"}, {1, true, false, 1, "one"},  {1, false, false, 1, "one"},
    };
    for (const Step& s : steps) {
        if (s.hidden)
            t.ros->obHide();
        else
            t.ros->obShow();
        EXPECT_EQ(t.txtChange(s.n), s.answer) << "txtChange(" << s.n << ")" << (s.hidden ? " hidden" : "");
        EXPECT_EQ(t.rsMini, s.mini) << "after txtChange(" << s.n << ")";
        EXPECT_EQ(toUtf8(t.rsTextBuffer), s.buffer) << "after txtChange(" << s.n << ")";
    }
}

TEST(CQuestion, AsksPausesAndPushesTheAnswer) {
    // The event parameter is the button index plus one: button 1 gives 2, the correct answer, and
    // button 0 gives 1.
    struct Case {
        int button;
        int32_t answerParam;
        int32_t verdict;
    } cases[] = {{1, 2, dwzw::code(dwzw::cnd::answeredCorrectly)}, {0, 1, dwzw::code(dwzw::cnd::answeredWrongly)}};
    for (const Case& c : cases) {
        TextGame g;
        CQuestion* q = g.ask();
        ASSERT_NE(q, nullptr);
        // The number is kept because q is destroyed during the second tick and must not be used
        // after it.
        int number = q->hoNumber;
        EXPECT_TRUE(g.p.tick());
        ASSERT_TRUE(q->alert && q->alert->isVisible()) << "asked at its first loop";
        EXPECT_EQ(CAlertView::frontmost(), q->alert.get());
        EXPECT_EQ(toUtf8(q->alert->title), "Which?");
        ASSERT_EQ(q->alert->buttons.size(), 2u);
        // Two buttons go with a count of 3, so this field is one more than the number of answers.
        EXPECT_EQ(q->numReponses, 3);
        EXPECT_EQ(g.p.app.run->rh2PauseCompteur, 1);
        // Both lists are cleared together because they are read below with one shared index:
        // params[i] belongs to objectEvents[i].
        g.events->objectEvents.clear();
        g.events->params.clear();

        // The click itself takes the pause off and removes the alert; the checks that follow run
        // before the next tick.
        q->alert->clickButton(c.button);
        EXPECT_EQ(g.p.app.run->rh2PauseCompteur, 0) << "resumed by the answer";
        EXPECT_EQ(CAlertView::frontmost(), nullptr);
        EXPECT_TRUE(g.p.tick());
        // The answer's events, in order (the destruction raises its own).
        std::vector<std::pair<int32_t, int32_t>> answers;
        for (size_t i = 0; i < g.events->objectEvents.size(); i++) {
            const int32_t raised = g.events->objectEvents[i].second;
            // The event number is the upper half of the code. The shift is done unsigned, and the
            // cast to 16 bits then restores the number's sign.
            const int16_t num = static_cast<int16_t>(static_cast<uint32_t>(raised) >> 16);
            if (num >= dwzw::cnd::questionAnswered.num && num <= dwzw::cnd::answeredCorrectly.num)
                answers.push_back({raised, g.events->params[i]});
        }
        EXPECT_EQ(answers, (std::vector<std::pair<int32_t, int32_t>>{
                               {dwzw::code(dwzw::cnd::questionAnswered), c.answerParam}, {c.verdict, 0}}))
            << "button " << c.button;
        EXPECT_EQ(g.p.app.run->objectAt(number), nullptr) << "destroyed at the end of the loop";
    }
}

TEST(CQuestion, AQuestionEndedWithTheFrameLeavesNoAlert) {
    {
        // The inner scope ends the application while the question is still unanswered and its
        // alert is up, so the check after it sees what the teardown leaves.
        TextGame g;
        ASSERT_NE(g.ask(), nullptr);
        EXPECT_TRUE(g.p.tick());
        EXPECT_NE(CAlertView::frontmost(), nullptr);
    }
    EXPECT_EQ(CAlertView::frontmost(), nullptr);
}

TEST(CAlertView, AnswersByNumberAndCancelsOnlyWithoutButtons) {
    struct Delegate : CAlertViewDelegate {
        void alertViewClickedButtonAtIndex(CAlertView*, int index) override { answers.push_back(index); }
        std::vector<int> answers;
    } d;
    CAlertView withButtons(u"Q", u"", &d);
    withButtons.addButtonWithTitle(u"A");
    withButtons.addButtonWithTitle(u"B");
    withButtons.show();
    // Numbers given to answerFrontmost count from 1 and 0 stands for cancel. With two buttons, 0
    // and 3 are both refused and the alert stays up.
    EXPECT_FALSE(CAlertView::answerFrontmost(0)) << "no cancel with buttons";
    EXPECT_FALSE(CAlertView::answerFrontmost(3));
    EXPECT_TRUE(withButtons.isVisible());
    EXPECT_TRUE(CAlertView::answerFrontmost(2));
    EXPECT_FALSE(withButtons.isVisible());
    EXPECT_FALSE(CAlertView::answerFrontmost(1)) << "nothing shown any more";

    CAlertView without(u"Nothing", u"", &d);
    without.show();
    EXPECT_TRUE(CAlertView::tapFrontmost(1, 1, 100, 100)) << "a tap anywhere dismisses it";
    // Number 2 reached the delegate as index 1, and the dismissal without buttons as -1. The
    // refused calls added no entry.
    EXPECT_EQ(d.answers, (std::vector<int>{1, -1}));
}

TEST(CAlertView, ButtonsLieBelowTheTitle) {
    CAlertView a(u"Title", u"", nullptr);
    a.addButtonWithTitle(u"A");
    a.addButtonWithTitle(u"B");
    const int w = 320, h = 240;
    EXPECT_EQ(a.buttonAt(w / 2, 0, w, h), -1) << "above the alert";
    // Walk down the middle: the title, then button 0, then button 1.
    std::vector<int> seen;
    for (int y = 0; y < h; y++) {
        int b = a.buttonAt(w / 2, y, w, h);
        // Only a change of button is stored, so the many rows of one button count once and the
        // gaps, which give -1, are skipped. A button met again after the other would add a third
        // entry and fail the test.
        if (b >= 0 && (seen.empty() || seen.back() != b)) seen.push_back(b);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
    EXPECT_EQ(a.buttonAt(2, h / 2, w, h), -1) << "beside the alert";
}

}  // namespace

}  // namespace runtime_CText_test
