#include "UI/Documents/KmlExport.h"
#include "UI/App/SettingsKeys.h"

#include "Analysis/XCKmlRoute.h"
#include "Document/SVDocument.h"
#include "SVClasses/SVViewManager.h"
#include "SVClasses/UIProvider.h"
#include "Toolkit/Exceptions.h"
#include "Toolkit/SafeFileWriter.h"
#include "Tracks/KMLWriter.h"
#include "Tracks/Track.h"
#include "UI/Documents/SVNSDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <string>

bool exportDocumentAsKml(SVNSDocument* doc, SVViewManager* vm) {
    if (!doc || !doc->coreDocument()) return false;
    const QFileInfo info(doc->fileName().isEmpty() ? QDir::home().filePath(doc->displayName()) : doc->fileName());
    std::string dir = info.absolutePath().toStdString() + "/";
    std::string file = info.completeBaseName().toStdString();
    const std::string types[] = {"kml"};
    const std::string names[] = {"KML"};
    const std::string comments[] = {"Google Earth and other globe viewers"};
    const UIProvider& ui = UIProvider::get();
    if (ui.displaySaveDialog(dir, file, 1, 0, types, names, comments) != 0) return false;

    KMLOptions options;
    options.name = info.fileName().toStdString();
    if (vm) options.varioGradient = vm->getAllTracksAttributes().getVarioGradient();
    // Each track's best claim under the rules the information panel shows (FFVL unless chosen).
    XCRules rules;
    if (!XCRules::byName(QSettings().value(SettingsKeys::XC_RULES, "ffvl").toString().toStdString(), rules))
        rules = XCRules::ffvl();
    for (unsigned i = 0; i < doc->coreDocument()->getTrackNumber(); ++i) {
        const Track& track = *doc->coreDocument()->getTrack(i);
        KMLRoute route;
        if (xcKmlRoute(track, scoreCrossCountry(track, rules), route)) options.routes.push_back(route);
    }
    const std::string path = dir + file;
    try {
        SafeFileWriter out(path);
        KMLWriter::write(*doc->coreDocument(), options, out.stream());
        out.commit();
    } catch (const Exception& e) {
        ui.runAlertDialog("The document \"" + doc->displayName().toStdString() + "\" could not be exported.", e.what());
        return false;
    }
    return true;
}
