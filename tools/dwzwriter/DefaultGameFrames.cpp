/*
 * Gives the first frame's event program two ways out and builds a complete second frame from
 * object infos that already exist. The first program is only changed in memory, so its caller
 * still has to encode it afterwards. The second program is encoded here with app.unicode, which
 * must therefore be settled before the call.
 */
#include "dwzwriter/DefaultGameFrames.h"

#include <utility>
#include <vector>

namespace dwzw {

namespace {

Event polled(Event e) {
    e.flags = 0x20;
    return e;
}

}  // namespace

void addFrameChanges(Application& app, EventProgram& firstFrame, const DefaultGameObjects& oi,
                     std::vector<Group> secondFrameSounds) {
    constexpr int16_t GREATER_OR_EQUAL = 4, LOWER_OR_EQUAL = 2;
    constexpr int W = 640, H = 480, kGround = 448;
    // The door: the hero at the left wall. A score of 30 opens it too.
    firstFrame.groups.push_back(
        {.conditions = {polled(condition(2, -17, oi.hero, {expression({num(30)}, LOWER_OR_EQUAL)}))},
         .actions = {action(-3, 0)}});
    // A group of its own, so that the score alone is enough, wherever the hero stands.
    firstFrame.groups.push_back(
        {.conditions = {polled(condition(-7, -2, 0, {expression({num(30)}, GREATER_OR_EQUAL)}))},
         .actions = {action(-3, 0)}});

    // The second frame: the patrol walks from the start; meeting it takes a
    // life, and with none left the application starts again.
    EventProgram second;
    second.nConditions.fill(40);
    second.groups = {
        {.conditions = {condition(-3, -1)}, .actions = {action(2, 5, oi.patrol)}},
        {.conditions = {condition(2, -13, oi.hero)}, .actions = {action(2, 4, oi.hero)}},
        {.conditions = {condition(2, -14, oi.hero, {objectParam(oi.patrol, 2)})},
         .actions = {action(-7, 7, 0, {expression({num(1)})})}},
        {.conditions = {condition(-7, -5, 0)}, .actions = {action(-3, 5)}},
    };
    for (Group& g : secondFrameSounds) second.groups.push_back(std::move(g));
    Frame frame{.width = W, .height = H, .background = 0x402010, .name = "Second room"};
    frame.objects = {{.oi = oi.sky, .x = 0, .y = 0},
                     {.oi = oi.ground, .x = 0, .y = kGround},
                     {.oi = oi.sideWall, .x = 0, .y = 0},
                     {.oi = oi.sideWall, .x = W - 16, .y = 0}};
    // Counted while the list holds just the four backdrops, so nBkdLOs is 4. The objects inserted
    // below must stay after this line and behind the backdrops in the list, or the layer would
    // count them as backdrops.
    frame.layers = {Layer{.nBkdLOs = static_cast<int32_t>(frame.objects.size())}};
    frame.objects.insert(frame.objects.end(), {{.oi = oi.hero, .x = 80, .y = kGround},
                                               {.oi = oi.patrol, .x = 300, .y = kGround},
                                               {.oi = oi.lives, .x = 28, .y = 12},
                                               {.oi = oi.title, .x = 200, .y = 4},
                                               {.oi = oi.score, .x = 624, .y = 32}});
    // Encodes the program as it stands, so the sound groups have to be in it by now.
    frame.events = eventChunk(second, app.unicode);
    app.frames.push_back(std::move(frame));
}

}  // namespace dwzw
