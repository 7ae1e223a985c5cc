#include "Toolkit/GTSettings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A settings group the way owner classes build one.
class Group : public GTSettings {
  public:
    explicit Group(GTProperties& p) : GTSettings(p) {
        pair.add(&xv);
        pair.add(&yv);
        addSetting("B", &countv);
        addSetting("A", &name);
        addSetting("C", &pair);
    }
    int count = 3;
    GTSerializableString name = std::string("n");
    double x = 0.5, y = 1;
    GTSerializableValue<int> countv{&count};
    GTSerializableValue<double> xv{&x}, yv{&y};
    GTSerializableSequence pair;
};

class CountSettings : public GTObserver {
  public:
    void update(GTObservable*, const char* change) override {
        if (std::strcmp(change, "SETTINGS") == 0) ++notices;
    }
    int notices = 0;
};

TEST(GTSettings, SaveStoresTextFormsUnderTheirNames) {
    testsupport::TempDir dir;
    GTProperties properties(dir.file("settings"), false);
    Group group(properties);
    group.saveSettings();
    properties.save(false);
    EXPECT_EQ(testsupport::readFile(dir.file("settings")), "A\t= \"n\"\nB\t= 3\nC\t= { 0.5, 1 }\n");
}

TEST(GTSettings, LoadTakesPresentKeysAndNotifies) {
    GTProperties properties;
    properties["B"] = "12";
    properties["C"] = "{ 2, 4 }";
    Group group(properties);
    CountSettings observer;
    group.addObserver(&observer);
    group.loadSettings();
    EXPECT_EQ(group.count, 12);
    EXPECT_EQ(static_cast<const std::string&>(group.name), "n");
    EXPECT_EQ(group.x, 2);
    EXPECT_EQ(group.y, 4);
    EXPECT_EQ(observer.notices, 1);

    GTProperties empty;
    Group untouched(empty);
    untouched.addObserver(&observer);
    untouched.loadSettings();
    EXPECT_EQ(untouched.count, 3);
    EXPECT_EQ(observer.notices, 2);
}

TEST(GTSettings, MalformedValueStopsLoadingWithoutNotice) {
    GTProperties properties;
    properties["A"] = "not quoted";
    properties["B"] = "12";
    Group group(properties);
    CountSettings observer;
    group.addObserver(&observer);
    EXPECT_THROW(group.loadSettings(), BadDataException);
    EXPECT_EQ(group.count, 3);
    EXPECT_EQ(observer.notices, 0);
}

TEST(GTSettings, DuplicateNameIsRejected) {
    GTProperties properties;
    Group group(properties);
    int other = 0;
    GTSerializableValue<int> value(&other);
    EXPECT_EQ(testsupport::thrownMessage<IllegalArgumentException>([&] { group.addSetting("B", &value); }),
              "B already exists");
}

}  // namespace
