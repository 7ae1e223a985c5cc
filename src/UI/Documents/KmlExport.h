// File > Export as KML: the current document for globe viewers, its tracks coloured with
// the scene's vario gradient, with each track's best cross-country claim (FFVL rules).
#pragma once

class SVNSDocument;
class SVViewManager;

// Asks where to write (a save panel offering KML), then writes the file through a
// temporary file and a rename. False when the user cancelled or the file could not be
// written (the user was told why).
bool exportDocumentAsKml(SVNSDocument* doc, SVViewManager* viewManager);
