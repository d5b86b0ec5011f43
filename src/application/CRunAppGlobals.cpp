/*
 * Holds the lives, scores, global values and global strings of an application, which a child can
 * share with its parent. initGlobal decides from parentOptions which of them are shared, and the
 * accessors then climb the parentApp chain to the application that owns the data. The value and
 * string lists grow when an index beyond their end is used, for reading as well as writing.
 */
#include <algorithm>

#include "application/CRunApp.h"

namespace {
const int kMaxGlobalIndex = 1000;

// The unsigned cast folds both bounds into one test: -1 becomes a huge number and is rejected, so
// 0 to 1000 pass.
bool outOfRange(int index) { return static_cast<unsigned>(index) > static_cast<unsigned>(kMaxGlobalIndex); }
}  // namespace

void CRunApp::initGlobal() {
    bool shared = parentApp != nullptr;
    if (shared && (parentOptions & 0x2)) {
        bLivesExternal = true;
    } else {
        // The start value is stored bit-inverted: a stored -4 gives 3 lives. The scores below
        // follow the same scheme.
        lives.fill(~gaLivesInit);
        bLivesExternal = false;
    }
    if (shared && (parentOptions & 0x4)) {
        bScoresExternal = true;
    } else {
        scores.fill(~gaScoreInit);
        bScoresExternal = false;
    }
    for (auto& name : playerNames) name.clear();

    bool sharedGlobals = shared && (parentOptions & 0x1);
    if (sharedGlobals) {
        // A null list is what marks the globals as shared: getGlobalValues and getGlobalStrings
        // skip it and go on to the parent.
        gValues.reset();
        gStrings.reset();
    } else {
        gValues = std::make_unique<std::vector<std::unique_ptr<CValue>>>();
        // The declared count is capped by the number of values present, so the loop cannot read
        // past the end.
        int n = std::min<int>(nGlobalValuesInit, static_cast<int>(globalValuesInit.size()));
        for (int i = 0; i < n; i++) gValues->push_back(std::make_unique<CValue>(globalValuesInit[i]));
        gStrings = std::make_unique<std::vector<std::u16string>>();
        int ns = std::min<int>(nGlobalStringsInit, static_cast<int>(globalStringsInit.size()));
        for (int i = 0; i < ns; i++) gStrings->push_back(globalStringsInit[i]);
    }
    tempGValue = std::make_unique<CValue>();
}

// Returns a reference into the owning application, so a child's change to shared lives is a change
// to the parent's.
std::array<int32_t, 4>& CRunApp::getLives() {
    CRunApp* app = this;
    while (app->bLivesExternal && app->parentApp) app = app->parentApp;
    return app->lives;
}

std::array<int32_t, 4>& CRunApp::getScores() {
    CRunApp* app = this;
    while (app->bScoresExternal && app->parentApp) app = app->parentApp;
    return app->scores;
}

std::vector<std::unique_ptr<CValue>>* CRunApp::getGlobalValues() {
    for (CRunApp* app = this; app; app = app->parentApp)
        if (app->gValues) return app->gValues.get();
    return nullptr;
}

std::vector<std::u16string>* CRunApp::getGlobalStrings() {
    for (CRunApp* app = this; app; app = app->parentApp)
        if (app->gStrings) return app->gStrings.get();
    return nullptr;
}

// Counts only the application's own list; it gives 0 when the globals are shared.
int CRunApp::getNGlobalValues() const { return gValues ? static_cast<int>(gValues->size()) : 0; }

int CRunApp::getNGlobalStrings() const { return gStrings ? static_cast<int>(gStrings->size()) : 0; }

// Makes sure the index exists and returns the list, or null for a bad index. With 3 values, index
// 5 adds three default ones. The list holds pointers, so growing it does not move the CValue
// objects already handed out.
std::vector<std::unique_ptr<CValue>>* CRunApp::checkGlobalValue(int index) {
    auto* list = getGlobalValues();
    if (!list || outOfRange(index)) return nullptr;
    if (static_cast<int>(list->size()) > index) return list;
    list->reserve(static_cast<size_t>(index) + 1);
    while (static_cast<int>(list->size()) <= index) list->push_back(std::make_unique<CValue>());
    return list;
}

CValue* CRunApp::getGlobalValueAt(int index) {
    auto* list = checkGlobalValue(index);
    if (!list) {
        // A bad index still gets a usable object, but it is one scratch value per application, and
        // whatever is written to it is seen by the next such call.
        if (!tempGValue) tempGValue = std::make_unique<CValue>();
        return tempGValue.get();
    }
    return (*list)[static_cast<size_t>(index)].get();
}

void CRunApp::setGlobalValueAt(int index, const CValue& value) {
    auto* list = checkGlobalValue(index);
    if (list) (*list)[static_cast<size_t>(index)]->forceValue(value);
}

std::vector<std::u16string>* CRunApp::checkGlobalString(int index) {
    auto* list = getGlobalStrings();
    if (!list || outOfRange(index)) return nullptr;
    if (static_cast<int>(list->size()) > index) return list;
    list->reserve(static_cast<size_t>(index) + 1);
    list->resize(static_cast<size_t>(index) + 1);
    return list;
}

std::u16string CRunApp::getGlobalStringAt(int index) {
    auto* list = checkGlobalString(index);
    return list ? (*list)[static_cast<size_t>(index)] : std::u16string();
}

void CRunApp::setGlobalStringAt(int index, const std::u16string& string) {
    auto* list = checkGlobalString(index);
    if (list) (*list)[static_cast<size_t>(index)] = string;
}
