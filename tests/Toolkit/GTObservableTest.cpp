#include "Toolkit/GTObservable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records "<name>:<change>" into a shared log.
class Recorder : public GTObserver {
  public:
    Recorder(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    void update(GTObservable* source, const char* change) override {
        lastSource = source;
        log.push_back(name + ":" + change);
        if (removeSelf) source->removeObserver(this);
    }
    std::string name;
    std::vector<std::string>& log;
    GTObservable* lastSource = nullptr;
    bool removeSelf = false;
};

TEST(GTObservable, NotifiesInDescendingPriorityNewestFirstAmongEquals) {
    std::vector<std::string> log;
    Recorder a("A", log), b("B", log), c("C", log);
    GTObservable observable;
    observable.addObserver(&a, 0);
    observable.addObserver(&b, 5);
    observable.addObserver(&c, GTObservable::PRIORITY_NORMAL);
    observable.notifyObservers("AREA_CHANGED");
    EXPECT_EQ(log, (std::vector<std::string>{"B:AREA_CHANGED", "C:AREA_CHANGED", "A:AREA_CHANGED"}));
    EXPECT_EQ(a.lastSource, &observable);
}

TEST(GTObservable, RemoveTakesTheFirstEntryAndIgnoresStrangers) {
    std::vector<std::string> log;
    Recorder a("A", log), stranger("S", log);
    GTObservable observable;
    observable.addObserver(&a);
    observable.addObserver(&a);
    observable.removeObserver(&stranger);
    EXPECT_EQ(observable.getObservers().size(), 2u);
    observable.removeObserver(&a);
    observable.notifyObservers("");
    EXPECT_EQ(log, (std::vector<std::string>{"A:"}));
}

TEST(GTObservable, ObserverRemovingItselfMakesTheNextOneMissTheNotice) {
    std::vector<std::string> log;
    Recorder a("A", log), b("B", log), c("C", log);
    GTObservable observable;
    observable.addObserver(&c);
    observable.addObserver(&b);
    observable.addObserver(&a);
    a.removeSelf = true;
    observable.notifyObservers("X");
    observable.notifyObservers("Y");
    EXPECT_EQ(log, (std::vector<std::string>{"A:X", "C:X", "B:Y", "C:Y"}));
}

}  // namespace
