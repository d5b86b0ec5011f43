/*
 * Turns numbered actions and expressions into reads and writes of one shared CIni, addressed by
 * the current group and item or by names passed as parameters. Each write or delete restarts a
 * countdown that handleRunObject runs down, so a burst of changes costs one save. createRunObject
 * opens the file first; while ini is null, reads give their default and writes store nothing.
 */
#include "extensions/CRunqxini.h"

#include <climits>
#include <cstdio>

#include "application/CRunApp.h"
#include "application/IniPlaces.h"
#include "events/CValue.h"
#include "extensions/CActExtension.h"
#include "extensions/CExtension.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRCom.h"
#include "runtime/CRun.h"
#include "services/CFile.h"
#include "services/CIni.h"
#include "services/Strings.h"

namespace {
std::u16string decimal(int32_t v) { return u16(std::to_string(v)); }
}  // namespace

// "C:\data\a.ini" gives "a.ini", and a path that ends in a backslash gives an empty text. Forward
// slashes don't count as separators.
std::u16string CRunqxini::cleanPCPath(const std::u16string& path) {
    size_t slash = path.rfind(u'\\');
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// "12,5" gives 12, " -7x" gives -7 and "abc" gives 0. Just one sign is taken, so "--5" gives 0.
int32_t CRunqxini::leadingInt(const std::u16string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r')) i++;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    // 64 bits wide, so that one more digit can be added to a value already at the limit before it
    // is cut back.
    int64_t v = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; i++) {
        v = v * 10 + (text[i] - u'0');
        // Too many digits stop at the int's limit.
        if (v > int64_t{INT32_MAX} + 1) v = int64_t{INT32_MAX} + 1;
    }
    if (negative) v = -v;
    // The loop lets v reach 2147483648, one past the largest int, so that "-2147483648" keeps its
    // value. Without the minus sign it is brought down to 2147483647 here.
    if (v > INT32_MAX) v = INT32_MAX;
    return static_cast<int32_t>(v);
}

void CRunqxini::openFile() {
    // The application's places keep the file inside its documents folder.
    CRunApp* app = rh != nullptr ? rh->rhApp : nullptr;
    ini = CIni::getINIforFile(iniName, iniPlacesOf(app));
}

bool CRunqxini::createRunObject(CFile* file, CCreateObjectInfo*, int) {
    std::u16string name;
    // The flags stand before the name in the data, so the two reads must keep this order. With no
    // data the name stays empty and the default below applies.
    if (file != nullptr) {
        iniFlags = file->readAShort();
        name = file->readAString();
    }
    iniName = name.empty() ? u"noname.ini" : name;
    openFile();
    saveCounter = 0;
    iniCurrentGroup = u"Group";
    iniCurrentItem = u"Item";
    return false;
}

int CRunqxini::handleRunObject() {
    // The counter is lowered only while above zero, so reaching zero saves once and nothing more
    // happens until the next change.
    if (saveCounter > 0 && --saveCounter == 0 && ini) ini->saveIni();
    return 0;
}

void CRunqxini::destroyRunObject(bool) {
    // closeIni needs the pointer, so it runs before this object gives up its share. With ini null
    // afterwards, a countdown still running saves nothing.
    CIni::closeIni(ini);
    ini.reset();
    iniName.clear();
    iniCurrentGroup.clear();
    iniCurrentItem.clear();
}

void CRunqxini::write(const std::u16string& group, const std::u16string& item, const std::u16string& value) {
    if (ini) ini->writeValueToGroup(group, item, value);
    changed();
}

std::u16string CRunqxini::read(const std::u16string& group, const std::u16string& item,
                               const std::u16string& def) const {
    return ini ? ini->getValueFromGroup(group, item, def) : def;
}

// An object named Ball gives "pos.Ball"; one without a name gives just "pos.". Saving and loading
// both build the item here, so they agree on it.
std::u16string CRunqxini::positionItem(CObject* object) {
    std::u16string name;
    if (object->hoOiList != nullptr && object->hoOiList->oilName) name = *object->hoOiList->oilName;
    return u"pos." + name;
}

void CRunqxini::savePosition(CObject* object) {
    if (object == nullptr) return;
    char text[32];
    // An object at 120, -8 is stored as "120,-8". Two ints of at most 11 characters, the comma and
    // the end mark fit the buffer.
    std::snprintf(text, sizeof text, "%d,%d", static_cast<int>(object->hoX), static_cast<int>(object->hoY));
    write(iniCurrentGroup, positionItem(object), u16(text));
}

void CRunqxini::loadPosition(CObject* object) {
    if (object == nullptr) return;
    // "X" stands for a missing item: savePosition writes digits, a sign and a comma, so it can't
    // produce this text. An object with no saved position stays where it is.
    std::u16string value = read(iniCurrentGroup, positionItem(object), u"X");
    if (value == u"X") return;
    size_t comma = value.find(u',');
    if (comma == std::u16string::npos) return;
    // "120,-8" splits into "120" and "-8". A half with no leading number gives 0.
    object->hoX = leadingInt(value.substr(0, comma));
    object->hoY = leadingInt(value.substr(comma + 1));
    // Not every object has a roc, so the move is flagged only where there is one.
    if (object->roc) {
        object->roc->rcChanged = true;
        object->roc->rcCheckCollides = true;
    }
}

void CRunqxini::action(int num, CActExtension* act) {
    if (act == nullptr || rh == nullptr) return;
    auto text = [&](int n) { return act->getParamExpString(rh, n); };
    auto number = [&](int n) { return act->getParamExpression(rh, n); };
    switch (num) {
        case 0:
            iniCurrentGroup = text(0);
            break;
        case 1:
            iniCurrentItem = text(0);
            break;
        case 2:
            // Numbers are kept as decimal text, so the same item can be read back as a number or
            // as a text.
            write(iniCurrentGroup, iniCurrentItem, decimal(number(0)));
            break;
        case 3:
            savePosition(act->getParamObject(rh, 0));
            break;
        case 4:
            loadPosition(act->getParamObject(rh, 0));
            break;
        case 5:
            write(iniCurrentGroup, iniCurrentItem, text(0));
            break;
        case 6:
            // The old file is closed while iniName still holds its name, then the new one is
            // opened. The current group and item carry over to it.
            CIni::closeIni(ini);
            iniName = text(0);
            openFile();
            break;
        case 7: {
            std::u16string item = text(0);
            write(iniCurrentGroup, item, decimal(number(1)));
            break;
        }
        case 8: {
            // Locals fix the order in which the parameters are evaluated; C++ sets no order for
            // the arguments of one call.
            std::u16string group = text(0), item = text(1);
            write(group, item, decimal(number(2)));
            break;
        }
        case 9: {
            std::u16string item = text(0);
            write(iniCurrentGroup, item, text(1));
            break;
        }
        case 10: {
            std::u16string group = text(0), item = text(1);
            write(group, item, text(2));
            break;
        }
        case 11:
            if (ini) ini->deleteItemFromGroup(iniCurrentGroup, text(0));
            changed();
            break;
        case 12: {
            std::u16string group = text(0);
            std::u16string item = text(1);
            // Deleting counts as a change like writing does, so the countdown restarts even if the
            // item did not exist.
            if (ini) ini->deleteItemFromGroup(group, item);
            changed();
            break;
        }
        case 13:
            if (ini) ini->deleteGroup(text(0));
            changed();
            break;
        default:
            break;
    }
}

CValue* CRunqxini::expression(int num) {
    if (rh == nullptr || ho == nullptr) return nullptr;
    // Arguments in order, each read once; a number counts as no text.
    auto arg = [&]() {
        CValue* v = ho->getExpParam();
        return v != nullptr ? v->getString() : std::u16string();
    };
    switch (num) {
        case 0:
            // A missing item reads as "0", and text that does not begin with a number also gives
            // 0.
            return rh->getTempValue(leadingInt(read(iniCurrentGroup, iniCurrentItem, u"0")));
        case 1:
            return rh->getTempString(read(iniCurrentGroup, iniCurrentItem, u""));
        case 2: {
            std::u16string item = arg();
            return rh->getTempValue(leadingInt(read(iniCurrentGroup, item, u"0")));
        }
        case 3: {
            // Each arg() call takes the next argument, so the group must be read before the item.
            // Putting both calls inside read() would leave their order open.
            std::u16string group = arg();
            std::u16string item = arg();
            return rh->getTempValue(leadingInt(read(group, item, u"0")));
        }
        case 4: {
            std::u16string item = arg();
            return rh->getTempString(read(iniCurrentGroup, item, u""));
        }
        case 5: {
            std::u16string group = arg();
            std::u16string item = arg();
            return rh->getTempString(read(group, item, u""));
        }
        default:
            return nullptr;
    }
}
