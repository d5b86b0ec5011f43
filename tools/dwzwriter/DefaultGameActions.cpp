#include "dwzwriter/DefaultGameActions.h"

namespace dwzw {

namespace {
constexpr int16_t ACTIVE = 2;
// Asked every loop.
Event polled(Event e) {
    e.flags = 0x20;
    return e;
}
}  // namespace

void addDefaultGameActions(std::vector<Group>& groups, const DefaultGameActors& a) {
    // Y greater than the frame's height: the hero has fallen out.
    Param start = positionParam(-1, 0, a.startX, a.startY);
    groups.push_back({.conditions = {polled(condition(ACTIVE, -16, a.hero, {expression({num(a.playAreaHeight)}, 5)}))},
                      .actions = {action(ACTIVE, 1, a.hero, {start}), action(ACTIVE, 4, a.hero)}});
    // Touching a gem: the gem goes, the score and the count go up.
    groups.push_back({.conditions = {condition(ACTIVE, -14, a.hero, {objectParam(a.gem, ACTIVE)})},
                      .actions = {action(ACTIVE, 24, a.gem), action(-7, 4, 0, {expression({num(1)})}),
                                  action(-1, 5, 0, {expression({num(a.global)}, 0, 59), expression({num(1)})})}});
}

}  // namespace dwzw
