/*
 * Runs one lazily started thread that takes keys off a shared queue under one mutex. It builds
 * each tile with the lock released and posts the mesh for takeFinished. The wake condition signals
 * new work or stopping; the built condition signals an empty queue to waitUntilBuilt.
 */
#include "World/TerrainTileWorker.h"

#include "World/TerrainTileBuilder.h"

TerrainTileWorker::~TerrainTileWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
        queue.clear();
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
}

void TerrainTileWorker::request(std::shared_ptr<const TerrainTileSource> src, std::vector<TerrainTileKey> keys) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        source = std::move(src);
        queue.clear();
        for (const TerrainTileKey& k : keys) {
            // A key that is being built right now is not queued again, so it is never built twice.
            if (!(busy && k == current)) queue.push_back(k);
        }
        if (!thread.joinable() && !queue.empty()) thread = std::thread(&TerrainTileWorker::run, this);
    }
    wake.notify_one();
}

void TerrainTileWorker::cancel() {
    std::lock_guard<std::mutex> lock(mutex);
    queue.clear();
    // Clearing the source makes the in-flight build fail the source == src check in run, so its
    // mesh is discarded.
    source.reset();
    finished.clear();
}

std::vector<TerrainTileMesh> TerrainTileWorker::takeFinished() {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<TerrainTileMesh> out;
    out.swap(finished);
    return out;
}

bool TerrainTileWorker::idle() const {
    std::lock_guard<std::mutex> lock(mutex);
    return queue.empty() && !busy && finished.empty();
}

void TerrainTileWorker::waitUntilBuilt() {
    std::unique_lock<std::mutex> lock(mutex);
    built.wait(lock, [this] { return (queue.empty() && !busy) || stopping; });
}

void TerrainTileWorker::run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        if (stopping) break;
        const TerrainTileKey key = queue.front();
        queue.pop_front();
        current = key;
        // A local shared pointer keeps the source alive through the unlocked build even if request
        // replaces it meanwhile.
        std::shared_ptr<const TerrainTileSource> src = source;
        busy = true;
        lock.unlock();
        TerrainTileMesh mesh = buildTerrainTile(*src, key);
        lock.lock();
        busy = false;
        if (source == src) finished.push_back(std::move(mesh));
        if (queue.empty()) built.notify_all();
    }
    built.notify_all();
}
