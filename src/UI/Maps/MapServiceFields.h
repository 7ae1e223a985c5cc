// What the settings panel of one map download service shows: the server address (its
// settings key, label and an example) and the fields only some services have. The maps panel
// describes each service it offers with one of these; the settings panel builds its form
// from the description and never asks which service it has.
#pragma once

#include <functional>
#include <string>

class MapsDownload;
class TileMapsDownload;

struct MapServiceFields {
    MapsDownload* service = nullptr;
    const char* title = "";       // the tab's title
    const char* addressKey = "";  // settings key of the server address
    const char* addressLabel = "Server:";
    const char* addressExample = "https://server.example.org";
    // A layer to ask for instead of the type's own (WMS): its settings key and setter; no
    // layer field when the key is null.
    const char* layerKey = nullptr;
    std::function<void(const std::string& layer)> setLayer;
    // Tiles at one zoom (web map tiles): zoom and tile limit fields, and the image size
    // follows from the tiles; none when null.
    TileMapsDownload* tiles = nullptr;
};
