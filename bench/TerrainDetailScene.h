// The scenes of the terrain-detail benchmarks: a real flight over its SRTM tile, or the
// demo flight over the demo valley, with its terrain at the grid's or the full detail, seen
// as skyvell-render sees it by default (fitted to the flight, tilted 55 degrees).
#pragma once

#include <GL/gl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "DemoFlight.h"
#include "DemoTerrain.h"
#include "Document/SVDocument.h"
#include "Elevation/Elevation.h"
#include "Toolkit/Color.h"
#include "Tracks/IGCFormat.h"
#include "Tracks/TrackPoint.h"

#include "Toolkit/GTProperties.h"
#include "Toolkit/Projection.h"
#include "Tracks/Track.h"
#include "World/Terrain.h"
#include "World/TrackRender.h"
#include "World/World3D.h"

namespace bench {

enum class Ground { RealTile = 0, DemoValley = 1 };

class TerrainDetailScene {
  public:
    // meshResolution 0 asks for the full detail. Skips (error() says why) when the sample
    // tile is missing.
    TerrainDetailScene(Ground which, unsigned meshResolution, int width, int height) : scene(&proj, 5.0f) {
        Elevation::shared().clearBuffers();
        std::filesystem::create_directories(dems);
        if (which == Ground::RealTile) {
            const std::filesystem::path data(SKYVELL_SHARED_DATA);
            const auto tile = data / "dem/N42E001.hgt.zip";
            const auto flight = data / "igc/0246.igc";
            if (!std::filesystem::exists(tile) || !std::filesystem::exists(flight)) {
                problem = "sample missing: dem/N42E001.hgt.zip or igc/0246.igc";
                return;
            }
            std::filesystem::copy_file(tile, dems / "N42E001.hgt.zip");
            std::ifstream in(flight, std::ios::binary);
            std::unique_ptr<SVDocument> doc(IGCFormat().readDocument(in));
            track = std::make_unique<Track>();
            for (const TrackPoint* p : *doc->getTrack(0)) {
                auto* q = new TrackPoint(p->time, p->lat, p->lon, p->alt);
                q->setTrack(track.get());
                track->push_back(q);
            }
        } else {
            demo::DemoTerrain valley;
            valley.writeDem(dems.string(), "valley");
            demo::DemoFlight flight(valley);
            track = std::make_unique<Track>();
            for (const demo::DemoFix& f : flight.fixes()) {
                auto* q = new TrackPoint(f.time, static_cast<float>(f.latitude), static_cast<float>(f.longitude),
                                         static_cast<float>(f.gpsAltitude));
                q->setTrack(track.get());
                track->push_back(q);
            }
        }
        Elevation::shared().scanDir(dems.string());
        double west = 180, east = -180, north = -90, south = 90;
        for (const TrackPoint* p : *track) {
            west = std::min(west, double(p->lon));
            east = std::max(east, double(p->lon));
            north = std::max(north, double(p->lat));
            south = std::min(south, double(p->lat));
        }
        // The displayed area: the flight with a margin, as the view manager shows it.
        const double margin = 0.15 * std::max(east - west, north - south);
        area = GTRectangle(west - margin, north + margin, east - west + 2 * margin, north - south + 2 * margin);
        proj.setProjectionCenter(GTCoordinates((north + south) / 2, (west + east) / 2, 0));
        scene.setProjection(&proj);
        scene.initOpenGL();
        scene.setDisplaySize(static_cast<float>(width), static_cast<float>(height));
        GTColorGradient colours;
        colours.addColor(GTColor(0, 1, 1), -500);
        colours.addColor(GTColor(0, 1, 0), 0);
        colours.addColor(GTColor(0.8f, 0.4f, 0.2f), 1000);
        colours.addColor(GTColor(1, 1, 1), 3500);
        ground = std::make_unique<Terrain>(colours, GTColor(0, 0, 1), &scene, settings);
        scene.add(ground.get());
        if (meshResolution == 0)
            ground->setDetail(Terrain::Full);
        else
            ground->setMeshResolution(meshResolution);
        ground->setArea(area);
        trackRender.setWorld(&scene);
        trackRender.setTrack(track.get());
        scene.add(&trackRender);
        scene.centerAround(proj.getProjectedArea(area));
        scene.setCenter(GTCoordinates((north + south) / 2, (west + east) / 2));
        scene.setAngles(0, 305);
    }
    ~TerrainDetailScene() {
        if (ground) {
            scene.remove(&trackRender);
            scene.remove(ground.get());
        }
        Elevation::shared().clearBuffers();
        std::error_code ec;
        std::filesystem::remove_all(dems, ec);
    }
    const std::string& error() const { return problem; }

    void frame() {
        scene.display();
        scene.displayDynamic();
        glFinish();
    }
    // Draws until the view needs no finer tile.
    void refine() {
        frame();
        for (int round = 0; ground->tilesPending() && round < 64; ++round) {
            ground->waitForTiles();
            frame();
        }
    }
    // As when a flight opens: the DEM block cut again, the ground built again, one frame.
    void reopen() {
        ground->markStale(true);
        frame();
    }
    World3D& world() { return scene; }
    Terrain& terrain() { return *ground; }
    // Triangles of the ground at the last frame: the full detail's tiles, or the grid's
    // cells (walls and floor left out in both).
    double triangles() const {
        if (ground->getDetail() == Terrain::Full) return ground->getTrianglesDrawn();
        return 2.0 * ground->getMeshResolution() * ground->getMeshResolution();
    }

  private:
    std::filesystem::path dems =
        std::filesystem::temp_directory_path() / ("skyvell_terraindetail_" + std::to_string(std::random_device{}()));
    GTCylindricalEquidistantProjection proj;
    GTProperties settings;
    World3D scene;
    std::unique_ptr<Terrain> ground;
    std::unique_ptr<Track> track;
    TrackRender trackRender;
    GTRectangle area;
    std::string problem;
};

}  // namespace bench
