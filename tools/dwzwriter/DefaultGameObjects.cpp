/*
 * Draws a coin and a sign, registers them with a counter as object infos, places them in a frame
 * and builds the event groups that drive them. The groups refer to the objects by the handles that
 * registration returns, so addFlashingAndCoins has to run before flashingAndCoinsGroups. The
 * counter takes the application's first font, or handle 0 if there is none yet, so fonts should be
 * added earlier.
 */
#include "dwzwriter/DefaultGameObjects.h"

#include "dwzwriter/Objects.h"

namespace dwzw {

namespace {
// A gold disc of the given diameter, its hot spot at the centre.
ImageRecord coinImage(int size) {
    // Starts fully transparent; pixels outside the disc are skipped below and stay so.
    ImageRecord img = solidImage(size, size, 0x00000000);
    const double r = size / 2.0;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            // Measured from the pixel's middle to keep the disc symmetrical: with size 14, columns
            // 0 and 13 give -6.5 and +6.5.
            const double dx = x + 0.5 - r, dy = y + 0.5 - r;
            if (dx * dx + dy * dy > r * r) continue;
            // The rim is two pixels wide: for size 14, distances above 5 and up to 7.
            const bool rim = dx * dx + dy * dy > (r - 2) * (r - 2);
            const uint32_t c = rim ? 0xC09020FFu : 0xFFD840FFu;
            const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4;
            img.rgba[at] = static_cast<uint8_t>(c >> 24);
            img.rgba[at + 1] = static_cast<uint8_t>(c >> 16);
            img.rgba[at + 2] = static_cast<uint8_t>(c >> 8);
            img.rgba[at + 3] = static_cast<uint8_t>(c);
        }
    img.xSpot = img.ySpot = static_cast<int16_t>(size / 2);
    return img;
}

Event polled(Event e) {
    e.flags = 0x20;
    return e;
}
// Sets one bit and keeps the others. It uses flags2 while polled writes flags, so the two can be
// nested in either order.
Event negated(Event e) {
    e.flags2 |= 1;
    return e;
}
}  // namespace

FlashingAndCoins addFlashingAndCoins(Application& app, Frame& frame, int ground) {
    FlashingAndCoins ids;
    ids.coin = app.add(Active{.name = "Coin", .images = {app.addImage(coinImage(14))}});
    ImageRecord signImage = solidImage(20, 28, 0x60C060FF);
    // The hot spot is the middle of the bottom edge, so placing the sign at y = ground stands it
    // on the ground.
    signImage.xSpot = 10;
    signImage.ySpot = 28;
    ids.sign = app.add(Active{.name = "Sign", .images = {app.addImage(signImage)}});
    ids.counter = app.add(
        Counter{.name = "Coins",
                .init = 0,
                .min = 0,
                .max = 99,
                .look = {.display = display::text,
                         .font = app.fonts.empty() ? int16_t(0) : static_cast<int16_t>(app.fonts.front().handle),
                         .color = rgb(0xFF, 0xD8, 0x40),
                         .width = 60,
                         .height = 24}});
    // Four objects share one object info. With the hot spot at the centre and a radius of 7, the
    // coins hang 5 pixels above the ground; the last one lies within the sign's area.
    for (int x : {160, 200, 340, 380}) frame.objects.push_back({.oi = ids.coin, .x = x, .y = ground - 12});
    frame.objects.push_back({.oi = ids.sign, .x = 380, .y = ground});
    frame.objects.push_back({.oi = ids.counter, .x = 460, .y = 32});
    return ids;
}

std::vector<Group> flashingAndCoinsGroups(const FlashingAndCoins& ids, int16_t hero) {
    return {
        // A coin touched: gone, and counted.
        {.conditions = {condition(2, -14, hero, {objectParam(ids.coin, 2)})},
         .actions = {action(2, 24, ids.coin), action(7, 81, ids.counter, {expression({num(1)})})}},
        // The sign flashes from the moment the hero touches it, and shows
        // again once the hero has left it.
        {.conditions = {condition(2, -14, hero, {objectParam(ids.sign, 2)})},
         .actions = {action(2, 28, ids.sign, {timeParam(150)})}},
        {.conditions = {polled(negated(condition(2, -4, ids.sign, {objectParam(hero, 2)})))},
         .actions = {action(2, 27, ids.sign)}},
        // No coin left: the sign turns half transparent.
        {.conditions = {polled(condition(2, -33, ids.coin)), polled(condition(-1, -6))},
         .actions = {action(2, 39, ids.sign, {expression({num(64)})})}},
    };
}

}  // namespace dwzw
