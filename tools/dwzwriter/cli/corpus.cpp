// Writes the seed games of the loader's fuzz corpus into a folder: the
// default game, in both string modes a game that holds every image format,
// fonts, sounds, embedded files, every object kind and two frames, and a
// game with an object of each built-in extension at work.
#include <cstdio>
#include <filesystem>
#include <string>

#include "dwzwriter/DefaultGame.h"
#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/EditBoxObject.h"
#include "dwzwriter/Events.h"
#include "dwzwriter/ExtensionObjects.h"
#include "dwzwriter/LayerObject.h"
#include "dwzwriter/MultipleTouch.h"
#include "dwzwriter/Routines.h"

namespace {

using namespace dwzw;

// An event program with every record the loader walks: blocks, OR groups,
// qualifiers, each treated parameter kind and expression tokens.
EventProgram corpusEvents(int16_t hero) {
    // The program needs nothing from the application but the hero's handle, so the hero has to be
    // added before this is called.
    EventProgram p;
    p.nConditions.fill(20);
    // With its top bit set, 0x8001 becomes -32767 as an int16_t. The last group's second condition
    // names the same value where other conditions name an object, so the two places have to change
    // together.
    p.qualifiers = {{static_cast<int16_t>(0x8001), 2}};
    // Order matters: the first group opens a block and the third closes it, so the second lies
    // inside it and the fourth after it. In the second group orMarker() splits the conditions into
    // two alternatives, either of which lets the actions run.
    p.groups = {
        {.conditions = {blockOpen(1)}},
        {.conditions = {condition(2, -14, hero, {objectParam(hero, 2)}), orMarker(),
                        condition(-4, -3, 0, {timeParam(100)})},
         .actions = {action(2, 4, hero), action(-5, 0, hero, {createParam(hero, hero, 2)}),
                     action(-2, 0, 0, {sampleParam(0, 4)})}},
        {.conditions = {blockClose()}},
        {.conditions = {condition(-1, -16, 0, {expression({str("Loop")})}),
                        condition(2, -40, static_cast<int16_t>(0x8001))},
         .actions = {action(-1, 14, 0,
                            {expression({str("loop")}), expression({num(2), op(2), open(), dbl(1.5), close()})}),
                     action(-1, 0, 0, {shortParam(43, 1), everyParam(50), positionParam(hero, 2)})}},
    };
    return p;
}

// Builds the same content for both string modes. Objects, frames and events refer to one another
// by the handles the add calls return, so images and fonts are added before the objects that show
// them, and objects before the frames that place them.
Application richGame(bool unicode) {
    Application a;
    a.unicode = unicode;
    a.name = "Corpus Ünïcode";
    a.header.gaCxWin = 320;
    a.header.gaCyWin = 240;
    a.header2 = AppHeader2{};
    a.globalValues = {1, -2, 3};
    a.globalStrings = {"one", "zwei"};
    // The second file has no bytes, which puts an empty entry next to one with content.
    a.embeddedFiles = {{"C:\\Game\\data\\level.txt", {'l', 'v', 'l'}}, {"readme.txt", {}}};
    a.extensions = {{.name = "Layer.mfx"}, {.name = "Unknown.mfx"}};

    // Handles are stored in the order of the format list, so images[0] is the rgba8888 picture and
    // images[4] the rgb565 one. The hero, the floor and the tiles together use all five.
    std::vector<int16_t> images;
    for (int16_t format : {pixels::rgba8888, pixels::rgba4444, pixels::rgba5551, pixels::rgb888, pixels::rgb565})
        images.push_back(a.addImage(solidImage(8 + format, 6, 0x3366CC80 + static_cast<uint32_t>(format), format)));
    int16_t font = a.addFont(FontRecord{.handle = -1, .lfHeight = -14, .lfWeight = 700, .faceName = "Sans"});
    a.addFont(FontRecord{.handle = -1, .lfItalic = 1, .faceName = "Serif"});
    a.addSound(Sound{.name = "Ding"});
    a.addSound(Sound{.name = "Stereo", .data = makeWav(11025, 2, 500, 220.0)});

    // The step runs along x, so its length equals dx and its cosine is that of angle 0, with 16384
    // standing for 1.0. The path below uses it twice and so covers 80 in x.
    const PathStepDef step{.speed = 10, .dx = 40, .cosinus = 16384, .length = 40, .pause = 2, .name = "A"};
    // Eight movements sit on this one object, so a single definition brings them all into the
    // file. Its handle is used by the events and by both frames.
    int16_t hero = a.add(Active{
        .name = "Hero",
        .images = {images[0], images[1]},
        .animations = {{.anim = 1, .dir = 16, .images = {images[2]}, .repeat = 2}},
        .movements = {Ball{.speed = 20, .start = {.dirs = 0x100}}, Mouse{.dx = -10, .fx = 10, .dy = -10, .fy = 10},
                      Race{.speed = 30, .acc = 5, .dec = 5, .rot = 10},
                      EightDirections{.speed = 25, .acc = 5, .dec = 5, .dirs = 0xFF},
                      Path{.minSpeed = 5, .maxSpeed = 50, .loop = true, .steps = {step, step}},
                      Platform{.speed = 40, .acc = 10, .dec = 10, .gravity = 5, .jump = 30},
                      ExtensionMovement{.module = "Physics.mvx", .id = 3, .data = {1, 2}}, Stationary{}},
        .values = {1, 2, 3},
        .strings = {"s1", "s2"}});
    int16_t floor = a.add(Backdrop{.name = "Floor", .image = images[3], .obstacle = 1});
    int16_t sky = a.add(QuickBackdrop{.name = "Sky",
                                      .width = 320,
                                      .height = 100,
                                      .fillType = 2,
                                      .color1 = rgb(10, 20, 200),
                                      .color2 = rgb(200, 220, 255)});
    int16_t tile = a.add(QuickBackdrop{.name = "Tiles", .width = 64, .height = 16, .fillType = 3, .image = images[4]});
    // The smiley is U+263A, which fits one 16-bit unit but not one 8-bit character, unlike the
    // accented letters in the game's name, which lie below 0x100.
    int16_t label = a.add(Text{.name = "Label", .text = "Hello ☺", .font = font, .color = rgb(255, 255, 0)});
    ObjectInfo question = objectInfo(Plain{.type = kind::question, .name = "Quiz", .oeFlags = oe::sprite});
    // Plain has no place for texts, so they are filled in through the common part afterwards. The
    // question comes first and its two answers follow.
    question.common->texts =
        TextsDef{200, 80, {{font, 0, 0, "Which?"}, {font, 0x100, 0, "This"}, {font, 0, 0, "That"}}};
    int16_t quiz = a.add(question);
    int16_t score = a.add(Score{.name = "Score", .look = {.display = display::digits, .images = images}});
    int16_t lives = a.add(Lives{.name = "Lives",
                                .look = {.display = display::horizontalBar,
                                         .color = rgb(255, 0, 0),
                                         .color2 = rgb(0, 255, 0),
                                         .width = 40,
                                         .height = 6,
                                         .fillType = 2}});
    int16_t counter = a.add(
        Counter{.name = "Counter", .init = 3, .min = 0, .max = 9, .look = {.display = display::text, .font = font}});
    ObjectInfo sub = objectInfo(Plain{.type = kind::subApplication, .name = "Sub", .oeFlags = oe::sprite});
    // In order: width, height, version, start frame and options. Start frame 1 counts from 0 and
    // so means "Second". Options 0 lacks pxeopt::play, so the object stays empty, whereas the
    // SubApplication helper sets that option by default.
    sub.common->pxe = PXEDef{100, 80, 0, 1, 0};
    int16_t subApp = a.add(sub);
    ObjectInfo ext = objectInfo(Plain{.type = kind::firstExtension, .name = "Layer", .oeFlags = oe::sprite});
    ext.common->extension = ExtensionDataDef{.version = 1, .id = 2, .data = {9, 8, 7}};
    int16_t layerObject = a.add(ext);

    Frame first{.width = 640,
                .height = 480,
                .background = rgb(30, 30, 60),
                .name = "First",
                .layers = {Layer{}, Layer{.xCoef = 0.5, .name = "Far"}},
                .objects = {{.oi = sky},
                            {.oi = floor, .y = 200},
                            {.oi = tile, .x = 100, .y = 150},
                            {.oi = hero, .x = 50, .y = 50, .layer = 1},
                            {.oi = label, .x = 10, .y = 10, .layer = 1},
                            {.oi = quiz, .x = 60, .y = 60, .layer = 1},
                            {.oi = score, .x = 200, .y = 10, .layer = 1},
                            {.oi = lives, .x = 250, .y = 10, .layer = 1},
                            {.oi = counter, .x = 300, .y = 10, .layer = 1},
                            {.oi = subApp, .x = 0, .y = 100, .layer = 1},
                            {.oi = layerObject, .layer = 1}},
                .fadeIn = Transition{.flags = 1},
                .randomSeed = 42};
    // Counts the backdrops on the first layer: sky, floor and tile, the three placements above
    // that name no layer. Placing another backdrop there means raising this number.
    first.layers[0].nBkdLOs = 3;
    // The string mode has to be the one given to the application, as the events hold strings of
    // their own.
    first.events = eventChunk(corpusEvents(hero), unicode);
    // The frame is copied here, so its layers and events have to be complete by now.
    a.frames.push_back(first);
    // Places the hero and the counter again by the same handles, so one definition serves two
    // frames. This is also the frame the sub-application starts with.
    a.frames.push_back({.background = rgb(0, 0, 0),
                        .name = "Second",
                        .password = "secret",
                        .objects = {{.oi = hero, .x = 10, .y = 10}, {.oi = counter, .x = 5, .y = 5}},
                        .fadeOut = Transition{.duration = 500}});
    return a;
}

// Each extension is registered first, because its objects need the type number that comes from the
// registration. The string mode stays at the application's default and is read back for the
// events.
Application extensionsGame() {
    Application a;
    a.header.gaCxWin = 160;
    a.header.gaCyWin = 120;
    // Gives the setGlobalString action below, which names string 1, an entry to write to.
    a.globalStrings = {""};
    const int16_t edit = addEditBoxExtension(a);
    const int16_t box = addEditBoxObject(a, edit, {.width = 80, .height = 20, .flags = 0x80});
    // Both edit boxes share one registered extension; the type and the object handle together tell
    // the event helpers which box is meant.
    const int16_t view = addEditBoxObject(a, edit, {.name = "View", .width = 60, .height = 40, .flags = 0x20 | 0x4});
    const int16_t iniType = extensionType(a.addExtension({.name = "qxini.mfx"}));
    const int16_t ini = addIniObject(a, iniType, "Settings", "seed.ini");
    const int16_t wcType = extensionType(a.addExtension({.name = "qxwctrl.mfx"}));
    const int16_t wc = addWindowControl(a, wcType, "Window");
    const int16_t maskType = extensionType(a.addExtension({.name = "StencilMask.mfx"}));
    const int16_t mask = addStencilMask(a, maskType, "Mask", 32, 32, 0, {a.addImage(solidImage(8, 8, 0xFFFFFF80))});
    const int16_t touchType = extensionType(a.addExtension({.name = "MultipleTouch.mfx"}));
    // Takes the settings before the type, the other way round from the helpers above.
    const int16_t touch = addMultipleTouch(
        a, {.width = 160, .height = 120, .flags = 1, .depth = 2, .templates = "[line]\nstroke=(0,0)(10,0)(20,0)"},
        touchType);
    const int16_t layerType = addLayerExtension(a);
    const int16_t layer = addLayerObject(a, layerType);

    EventProgram p;
    p.nConditions.fill(40);
    // once() limits the first group to a single pass, in which it puts "seed" into the box. The
    // second group comes after it and runs on every pass, copying the box's expression 0 into
    // global string 1 and giving the view four lines of text.
    p.groups = {{.conditions = {always(), once()},
                 .actions = {editBoxAction(edit, box, 4, {expression({str("seed")})}), editBoxAction(edit, box, 16)}},
                {.conditions = {always()},
                 .actions = {setGlobalString(1, editBoxExpression(edit, box, 0)),
                             editBoxAction(edit, view, 4, {expression({str("one\ntwo\nthree\nfour")})})}}};
    // Twice the application's 160 by 120 in each direction.
    Frame f{.width = 320, .height = 240, .background = rgb(20, 40, 60)};
    f.objects = {{.oi = box, .x = 10, .y = 10},
                 {.oi = view, .x = 10, .y = 40},
                 {.oi = ini},
                 {.oi = wc},
                 {.oi = mask, .x = 90, .y = 40},
                 {.oi = touch},
                 {.oi = layer}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

}  // namespace

// Returns 2 for a wrong call, 1 when a game cannot be written and 0 when all are.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code ec;
    // The form with an error code does not throw, and a folder that already exists is no error. If
    // the folder cannot be made, the first write below fails and reports it.
    std::filesystem::create_directories(dir, ec);
    // All four games are built before the first is written. The two rich ones differ only in
    // string mode.
    const std::pair<const char*, Application> games[] = {{"default.dwz", defaultGame()},
                                                         {"rich-8bit.dwz", richGame(false)},
                                                         {"rich-16bit.dwz", richGame(true)},
                                                         {"extensions.dwz", extensionsGame()}};
    for (const auto& [name, game] : games) {
        std::string path = (dir / name).string();
        // The first failure ends the run; games written before it stay in the folder.
        if (!game.writeFile(path)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
