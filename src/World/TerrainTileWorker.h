// Builds tiles of the full-detail ground on a thread of its own, so that no frame waits for
// one: the GL side says which tiles it wants, most wanted first, and takes the finished
// meshes at its next frame. The thread starts with the first request and ends with the
// worker.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "World/TerrainTileMesh.h"

class TerrainTileWorker {
  public:
    TerrainTileWorker() = default;
    ~TerrainTileWorker();
    TerrainTileWorker(const TerrainTileWorker&) = delete;
    TerrainTileWorker& operator=(const TerrainTileWorker&) = delete;

    // Replaces what is waiting with these tiles of that source, built in this order.
    void request(std::shared_ptr<const TerrainTileSource> source, std::vector<TerrainTileKey> keys);
    // Drops whatever waits (a tile being built still finishes, and is then dropped by its
    // generation).
    void cancel();
    std::vector<TerrainTileMesh> takeFinished();
    // Nothing waits, nothing is being built, nothing finished is left to take.
    bool idle() const;
    // Blocks until nothing waits nor is being built.
    void waitUntilBuilt();

  private:
    void run();

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable built;
    std::deque<TerrainTileKey> queue;
    std::shared_ptr<const TerrainTileSource> source;
    std::vector<TerrainTileMesh> finished;
    TerrainTileKey current;  // the tile being built while busy
    bool busy = false;
    bool stopping = false;
    std::thread thread;
};
