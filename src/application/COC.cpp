#include "application/COC.h"

#include "application/IEnum.h"
#include "services/CFile.h"

void COCBackground::load(CFile& file, int16_t, COI* coi) {
    pCOI = coi;
    file.skipBytes(4);
    ocObstacleType = file.readAShort();
    ocColMode = file.readAShort();
    ocCx = file.readAInt();
    ocCy = file.readAInt();
    ocImage = file.readAShort();
}

void COCBackground::enumElements(IEnum* imageEnum, IEnum*) { enumerateHandle(imageEnum, ocImage); }

void COCQBackdrop::load(CFile& file, int16_t, COI* coi) {
    pCOI = coi;
    file.skipBytes(4);
    ocObstacleType = file.readAShort();
    ocColMode = file.readAShort();
    ocCx = file.readAInt();
    ocCy = file.readAInt();
    ocBorderSize = file.readAShort();
    ocBorderColor = file.readAColor();
    ocShape = file.readAShort();
    ocFillType = file.readAShort();
    if (ocShape == 1) {
        ocLineFlags = file.readAShort();
        return;
    }
    switch (ocFillType) {
        case 3:
            ocImage = file.readAShort();
            break;
        case 2:
            ocColor1 = file.readAColor();
            ocColor2 = file.readAColor();
            ocGradientFlags = file.readAInt();
            break;
        case 1:
            // A solid colour is drawn as a gradient of one colour.
            ocColor1 = file.readAColor();
            ocColor2 = ocColor1;
            ocFillType = 2;
            ocGradientFlags = 0;
            break;
        default:
            break;
    }
}

void COCQBackdrop::enumElements(IEnum* imageEnum, IEnum*) {
    if (ocFillType == 3) enumerateHandle(imageEnum, ocImage);
}
