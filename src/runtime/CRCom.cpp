#include "runtime/CRCom.h"

void CRCom::init() { *this = CRCom(); }
