// A settings file from memory through the stream reader of Toolkit/GTProperties.h, then
// its values read the way the program's settings groups and typed getters read them.
// What was read must survive a save and a second read unchanged. BadDataException is the
// documented failure of the typed getters and of the text forms.
#include "Toolkit/Color.h"
#include "Toolkit/Exceptions.h"
#include "Toolkit/GTProperties.h"
#include "Toolkit/GTSettings.h"
#include "Toolkit/GTUnits.h"
#include "Toolkit/Serializable.h"
#include "support/FuzzSupport.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One value of each text form the program stores, under the key it stores it with.
struct Values {
    float verticalScale = 5.0f;
    bool offsetEnable = true;
    unsigned meshResolution = 100;
    int altitudeSource = 0;
    GTSerializableValue<float> verticalScaleSetting{&verticalScale};
    GTSerializableValue<bool> offsetEnableSetting{&offsetEnable};
    GTSerializableValue<unsigned> meshResolutionSetting{&meshResolution};
    GTSerializableValue<int> altitudeSourceSetting{&altitudeSource};
    GTColor seaColor;
    GTColorGradient terrainColors;
    GTLinearUnit altitudeUnit;  // a sequence of two quoted strings and a number
    GTPositionFormater position;

    std::vector<std::pair<const char*, GTSerializable*>> all() {
        return {{"VerticalScale", &verticalScaleSetting},
                {"PolygonOffsetEnable", &offsetEnableSetting},
                {"MeshResolution", &meshResolutionSetting},
                {"AltitudeSource", &altitudeSourceSetting},
                {"TerrainSeaColor", &seaColor},
                {"TerrainGradient", &terrainColors},
                {"UnitAltitude", &altitudeUnit},
                {"PositionFormatter", &position}};
    }
};

// Each value in a group of its own, so that one malformed value does not hide the others.
void loadGroups(GTProperties& properties) {
    Values values;
    for (const auto& [key, object] : values.all()) {
        GTSettings group(properties);
        group.addSetting(key, object);
        try {
            group.loadSettings();
        } catch (const BadDataException&) {
        }
        group.saveSettings();
    }
    const int type = values.position.getType();
    FUZZ_CHECK(type >= 0 && type < GTPositionFormater::TYPE_COUNT);
}

// The typed getters on the first entries, as the program asks for single keys (every
// refusal is an exception, which costs more than the rest of a run: a few keys tell enough).
void typedGetters(const GTProperties& properties) {
    constexpr int KEYS_ASKED = 32;
    int asked = 0;
    for (const auto& [key, value] : properties) {
        if (++asked > KEYS_ASKED) break;
        FUZZ_CHECK(properties.getString(key, "") == value);
        try {
            properties.getInt(key, 0);
        } catch (const BadDataException&) {
        }
        try {
            properties.getDouble(key, 0.0);
        } catch (const BadDataException&) {
        }
        try {
            properties.getBool(key, false);
        } catch (const BadDataException&) {
        }
        try {
            GTColor color;
            color.fromString(value);
            for (int i = 0; i < 4; ++i) FUZZ_CHECK(color.getFloatv()[i] >= 0.0f && color.getFloatv()[i] <= 1.0f);
        } catch (const BadDataException&) {
        }
    }
}

GTProperties reread(const GTProperties& properties) {
    std::ostringstream saved;
    saved << properties;
    std::istringstream in(saved.str());
    GTProperties again;
    in >> again;
    return again;
}

using Entries = std::map<std::string, std::string>;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceStandardError();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(fuzz::text(data, size));
    GTProperties properties;
    in >> properties;
    FUZZ_CHECK(!in.bad());
    FUZZ_CHECK(static_cast<const Entries&>(reread(properties)) == static_cast<const Entries&>(properties));

    typedGetters(properties);
    loadGroups(properties);
    // The values as the groups wrote them back are a settings file like any other.
    FUZZ_CHECK(static_cast<const Entries&>(reread(properties)) == static_cast<const Entries&>(properties));
    return 0;
}
