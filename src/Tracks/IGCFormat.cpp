#include "Tracks/IGCFormat.h"

#include <climits>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

#include "Document/SVDocument.h"
#include "SVClasses/UIProvider.h"
#include "Toolkit/Exceptions.h"
#include "Tracks/IGCReader.h"
#include "Tracks/IGCWriter.h"
#include "Tracks/Track.h"

const char* const IGCFormat::igcLineEnd = "\r\n";
const char* const IGCFormat::MISSING_DATE_TITLE = "Could not parse date in IGC file. Please add DTE record";

namespace {

constexpr std::size_t READ_CHUNK = 64 * 1024;  // [bytes] read from a stream at a time

void alertMissingDate() { UIProvider::get().runAlertDialog(IGCFormat::MISSING_DATE_TITLE, ""); }

SVDocument* finishDocument(IGCReader& reader) {
    std::unique_ptr<Track> track = reader.finish();
    auto doc = std::make_unique<SVDocument>();
    doc->setCreatedWithThisProgram(reader.isCreatedWithThisProgram());
    doc->addTrack(track.release());
    return doc.release();
}

}  // namespace

SVDocument* IGCFormat::getDocForData(const void* data, unsigned length) const {
    if (length == 0 || data == nullptr) return nullptr;
    IGCReader reader(std::cerr, alertMissingDate);
    reader.expectBytes(length);
    reader.feed(static_cast<const char*>(data), length);
    return finishDocument(reader);
}

SVDocument* IGCFormat::openDocument(std::istream& in) const {
    IGCReader reader(std::cerr, alertMissingDate);
    // Size the fix list once when the stream can tell how much is left.
    const std::istream::pos_type here = in.tellg();
    if (here != std::istream::pos_type(-1) && in.seekg(0, std::ios::end)) {
        const std::istream::pos_type end = in.tellg();
        in.seekg(here);
        if (end != std::istream::pos_type(-1) && end > here) reader.expectBytes(static_cast<std::size_t>(end - here));
    }
    in.clear();
    std::vector<char> chunk(READ_CHUNK);
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const std::streamsize got = in.gcount();
        if (got <= 0) break;
        reader.feed(chunk.data(), static_cast<std::size_t>(got));
    }
    return finishDocument(reader);
}

void IGCFormat::getDataForDoc(const SVDocument* doc, void*& data, unsigned& length) const {
    if (!doc || doc->getTrackNumber() == 0) {
        data = nullptr;
        return;
    }
    const Track* track = doc->getTrack(0);
    if (track->empty()) return;
    igc::Block block = igc::writeTrack(*track);
    if (block.length > UINT_MAX) {
        std::free(block.data);
        throw IllegalStateException("The flight is too long to be saved as one block");
    }
    data = block.data;
    length = static_cast<unsigned>(block.length);
}
