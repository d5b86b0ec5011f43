/*
 * Passes one set of tables through five installers in turn; the extension movement ones come last
 * and overwrite whatever their slots held before.
 */
#include "events/ObjectActionRoutines.h"

#include "events/ActiveRoutines.h"
#include "events/CommonExpressions.h"
#include "events/CommonMotionActions.h"
#include "events/FontLayerRoutines.h"
#include "events/MvtExtensionRoutines.h"

void setObjectActionRoutines(RoutineTables& tables) {
    setCommonMotionRoutines(tables);
    setActiveRoutines(tables);
    setCommonExpressionRoutines(tables);
    setFontLayerRoutines(tables);
    setMvtExtensionRoutines(tables);
}
