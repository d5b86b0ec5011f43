// The sub-applications' share of the touches: the hit test that keeps a
// touch on a sub-application from clicking in its parent, and the walk that
// passes the touches on to the children.
#include "application/CRunApp.h"
#include "runtime/CPXE.h"
#include "runtime/CRun.h"

bool CRunApp::subAppContains(double x, double y) const {
    if (!run || run->nSubApps == 0) return false;
    for (const CPXE* sub : run->subApps) {
        // A hidden sub-application takes no touch, and one behind it in the
        // slots may still hold the point.
        if (sub == nullptr || !sub->bVisible) continue;
        const CRect& r = sub->hoRect;
        if (r.left <= x && x < r.right && r.top <= y && y < r.bottom) return true;
    }
    return false;
}

void CRunApp::passToSubApps(const std::function<void(CRunApp*)>& call) {
    if (!run || run->nSubApps == 0) return;
    for (CPXE* sub : run->subApps)
        if (sub != nullptr && sub->subApp) call(sub->subApp.get());
}
