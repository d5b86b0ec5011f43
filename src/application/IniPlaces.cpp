/*
 * Fills a CIniPlaces with two callbacks over the application's file access; both capture the bare
 * pointer, and a null application gives a default CIniPlaces.
 */
#include "application/IniPlaces.h"

#include "application/CRunApp.h"

CIniPlaces iniPlacesOf(CRunApp* app) {
    CIniPlaces places;
    if (app == nullptr) return places;
    places.pathForWriting = [app](const std::u16string& name) { return app->getPathForWriting(name); };
    places.readText = [app](const std::u16string& name) -> std::optional<std::u16string> {
        if (!app->resourceFileExists(name)) return std::nullopt;
        std::optional<CData> data = app->loadResourceData(name);
        // An empty file counts as absent.
        if (!data || data->empty()) return std::nullopt;
        return CRunApp::stringGuessingEncoding(*data);
    };
    return places;
}
