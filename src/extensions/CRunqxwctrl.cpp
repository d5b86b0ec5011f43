/*
 * Answers conditions and expressions from constants and the application's current sizes, keeping
 * nothing itself. The border colour lives in the application, where action 23 stores it and
 * expression 10 reads it.
 */
#include "extensions/CRunqxwctrl.h"

#include <string>

#include "application/CRunApp.h"
#include "extensions/CActExtension.h"
#include "runtime/CRun.h"

CRunqxwctrl::Size CRunqxwctrl::windowSize(const CRunApp& app) { return {app.gaCxWin, app.gaCyWin}; }

CRunqxwctrl::Size CRunqxwctrl::screenSize(const CRunApp& app) { return {app.screenWidth(), app.screenHeight()}; }

// Conditions 1 to 4 hold at all times; 0, 5 and other numbers are false.
bool CRunqxwctrl::condition(int num, CCndExtension*) { return num >= 1 && num <= 4; }

void CRunqxwctrl::action(int num, CActExtension* act) {
    if (num != 23 || act == nullptr || rh == nullptr || rh->rhApp == nullptr) return;
    // The parameter comes with red in the high byte; the application and
    // the renderer keep red in the low byte.
    int32_t c = act->getParamColour(rh, 0);
    // Swaps the outer bytes and drops the top one: 0xFF8000 becomes 0x0080FF.
    rh->rhApp->gaBorderColour = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

CValue* CRunqxwctrl::expression(int num) {
    if (rh == nullptr) return nullptr;
    if (rh->rhApp == nullptr) return rh->getTempValue(0);
    const CRunApp& app = *rh->rhApp;
    switch (num) {
        case 2:
        case 7:
        case 13:
            return rh->getTempValue(windowSize(app).width);
        case 3:
        case 8:
        case 14:
            return rh->getTempValue(windowSize(app).height);
        case 4:
            return rh->getTempValue(screenSize(app).width);
        case 5:
            return rh->getTempValue(screenSize(app).height);
        case 6:
            return rh->getTempValue(32);
        case 9:
            return rh->getTempString(std::u16string());
        case 10:
            // Given in the stored order, so 0xFF8000 set by the action reads back as 0x0080FF, or
            // 33023.
            return rh->getTempValue(app.gaBorderColour);
        default:
            // Unknown numbers give 0 rather than null.
            return rh->getTempValue(0);
    }
}
