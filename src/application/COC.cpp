/*
 * Reads the two backdrop kinds from their records, reports the images they use and draws quick
 * backdrops. For a quick backdrop, enumElements and spriteDraw branch on the fill type that load
 * left, so load must come first. The object info given to load is kept as a plain pointer, not
 * owned, and supplies the ink when drawing.
 */
#include "application/COC.h"

#include "application/CImageBank.h"
#include "application/COI.h"
#include "application/IEnum.h"
#include "graphics/CImage.h"
#include "graphics/CRenderer.h"
#include "services/CFile.h"
#include "services/CVector.h"

void COC::loadBackdropHead(CFile& file) {
    file.skipBytes(4);
    ocObstacleType = file.readAShort();
    ocColMode = file.readAShort();
    ocCx = file.readAInt();
    ocCy = file.readAInt();
}

void COCBackground::load(CFile& file, int16_t, COI* coi) {
    pCOI = coi;
    loadBackdropHead(file);
    ocImage = file.readAShort();
}

void COCBackground::enumElements(IEnum* imageEnum, IEnum*) { enumerateHandle(imageEnum, ocImage); }

void COCQBackdrop::load(CFile& file, int16_t, COI* coi) {
    pCOI = coi;
    loadBackdropHead(file);
    ocBorderSize = file.readAShort();
    ocBorderColor = file.readAColor();
    ocShape = file.readAShort();
    ocFillType = file.readAShort();
    // Shape 1 ends the record with its line flags; no colours or image are read for it.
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
            // Fill type 1 is rewritten here, so drawing and enumeration only have to tell 2 and 3
            // apart.
            ocFillType = 2;
            ocGradientFlags = 0;
            break;
        default:
            break;
    }
}

void COCQBackdrop::enumElements(IEnum* imageEnum, IEnum*) {
    // Other fill types read no image, and their ocImage of 0 would otherwise be reported as a
    // handle in use.
    if (ocFillType == 3) enumerateHandle(imageEnum, ocImage);
}

void COCQBackdrop::spriteDraw(CRenderer* renderer, CSprite*, CImageBank* imageBank, int x, int y) {
    int32_t ink = pCOI != nullptr ? pCOI->oiInkEffect : 0;
    int32_t inkParam = pCOI != nullptr ? pCOI->oiInkEffectParam : 0;
    if (ocFillType == 2) {
        GradientColors colors = gradient_colors_from_two(ocColor1, ocColor2, ocGradientFlags == 0);
        renderer_render_gradient(renderer, colors, x, y, ocCx, ocCy, ink, inkParam);
    } else if (ocFillType == 3 && imageBank != nullptr) {
        if (CImage* image = imageBank->getImageFromHandle(ocImage))
            renderer_render_pattern(renderer, image, x, y, ocCx, ocCy, ink, inkParam);
    }
}
