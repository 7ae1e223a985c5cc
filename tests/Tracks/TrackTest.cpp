#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "Tracks/Track.h"

namespace {

struct Counter : GTObserver {
    std::vector<std::string> changes;
    void update(GTObservable*, const char* change) override { changes.emplace_back(change); }
};

// A track with fixes 60 s apart along a meridian; NaN altitude means "not valid".
void fill(Track& t, const std::vector<float>& alts) {
    for (std::size_t i = 0; i < alts.size(); ++i) {
        const float lat = 45.0f + 0.01f * static_cast<float>(i);
        auto* p = std::isnan(alts[i]) ? new TrackPoint(static_cast<long>(1000 + 60 * i), lat, 6.0f)
                                      : new TrackPoint(static_cast<long>(1000 + 60 * i), lat, 6.0f, alts[i]);
        p->setTrack(&t);
        t.push_back(p);
    }
}

const float NaN = std::nanf("");

}  // namespace

TEST(Track, OneFixHasNoLengthDurationOrHeading) {
    Track t;
    fill(t, {100});
    EXPECT_TRUE(std::isnan(t.getLength()));
    EXPECT_TRUE(std::isnan(t.getDuration()));
    EXPECT_TRUE(std::isnan(t.getHeading(0, 0)));
}

TEST(Track, LengthDurationAndSpeeds) {
    Track t;
    fill(t, {100, 150, 120});
    const double leg = t[0]->getPosition().distTo(t[1]->getPosition());
    EXPECT_NEAR(leg, 1111.0, 10.0);  // 0.01 degree of latitude
    EXPECT_NEAR(t.getLength(), leg + t[1]->getPosition().distTo(t[2]->getPosition()), 0.01);
    EXPECT_FLOAT_EQ(t.getDuration(), 120.0f);
    EXPECT_FLOAT_EQ(t.getTimeSpent(0, 2), 120.0f);
    EXPECT_NEAR(t.getAverageSpeed(0, 2), t.getLength() / 120.0, 1e-3);
    EXPECT_NEAR(t.getLegSpeed(0, 2), t[0]->getPosition().distTo(t[2]->getPosition()) / 120.0, 1e-3);
    EXPECT_FLOAT_EQ(t.getAverageVerticalSpeed(0, 2), 20.0f / 120.0f);
}

TEST(Track, DistanceAlongTrackIsThePairwiseSumToTheBit) {
    // A wandering flight across the date line and close to a pole, with altitudes that come
    // and go: the sum works each fix's terms out once, and must give what the legs give.
    Track t;
    for (int i = 0; i < 400; ++i) {
        const float lat = static_cast<float>(i < 200 ? 45.0 + 0.003 * i + 0.01 * std::sin(i * 0.7) : 89.9 - 0.0001 * i);
        const float lon = static_cast<float>(179.95 + 0.0007 * i - (i > 100 ? 360.0 : 0.0));
        auto* p = i % 7 == 3 ? new TrackPoint(1000 + i, lat, lon)
                             : new TrackPoint(1000 + i, lat, lon, static_cast<float>(500 + 3000 * std::sin(i * 0.05)));
        p->setTrack(&t);
        t.push_back(p);
    }
    for (auto [from, to] : std::vector<std::pair<unsigned, unsigned>>{{0, 399}, {17, 18}, {95, 260}}) {
        double sum = 0.0;
        for (unsigned i = from; i < to; ++i) sum += t[i]->getPosition().distTo(t[i + 1]->getPosition());
        EXPECT_EQ(t.getDistanceAlongTrack(from, to), static_cast<float>(sum)) << from << "," << to;
    }
    EXPECT_EQ(t.getLength(), t.getDistanceAlongTrack(0, 399));
}

TEST(Track, InvalidRangesGiveNaN) {
    Track t;
    fill(t, {100, 150, 120});
    for (auto [from, to] : std::vector<std::pair<unsigned, unsigned>>{{1, 1}, {2, 1}, {0, 3}, {5, 9}}) {
        EXPECT_TRUE(std::isnan(t.getDistanceAlongTrack(from, to))) << from << "," << to;
        EXPECT_TRUE(std::isnan(t.getTimeSpent(from, to)));
        EXPECT_TRUE(std::isnan(t.getAverageSpeed(from, to)));
        EXPECT_TRUE(std::isnan(t.getLegSpeed(from, to)));
        EXPECT_TRUE(std::isnan(t.getAccumulatedClimb(from, to)));
        EXPECT_TRUE(std::isnan(t.getAverageVerticalSpeed(from, to)));
    }
}

TEST(Track, ClimbAndDescent) {
    struct Case {
        std::vector<float> alts;
        float climb, descent;
    };
    const std::vector<Case> cases = {
        {{100, 150, 120}, 50, 30},
        {{100, NaN, 120}, NaN, NaN},
        {{NaN, 150, 120}, NaN, NaN},
        {{100, 100, 100}, 0, 0},
    };
    for (const Case& c : cases) {
        Track t;
        fill(t, c.alts);
        const float climb = t.getAccumulatedClimb(0, 2), descent = t.getAccumulatedDescent(0, 2);
        if (std::isnan(c.climb)) {
            EXPECT_TRUE(std::isnan(climb));
            EXPECT_TRUE(std::isnan(descent));
        } else {
            EXPECT_FLOAT_EQ(climb, c.climb);
            EXPECT_FLOAT_EQ(descent, c.descent);
        }
    }
}

TEST(Track, VerticalSpeedNeedsBothEnds) {
    Track t;
    fill(t, {NaN, 150, 120});
    EXPECT_TRUE(std::isnan(t.getAverageVerticalSpeed(0, 2)));
    EXPECT_FALSE(std::isnan(t.getAverageVerticalSpeed(1, 2)));
    Track u;
    fill(u, {100, 150, NaN});
    EXPECT_TRUE(std::isnan(u.getAverageVerticalSpeed(0, 2)));
}

TEST(Track, Heading) {
    Track t;
    fill(t, std::vector<float>(10, 100.0f));  // due north
    EXPECT_NEAR(t.getHeading(9, 0), 0.0, 0.01);
    EXPECT_NEAR(t.getHeading(3, 0), 0.0, 0.01);
    EXPECT_NEAR(t.getHeading(8, 5), t[4]->getPosition().getCourseTo(t[9]->getPosition()), 1e-4);
    EXPECT_TRUE(std::isnan(t.getHeading(2, 10)));
    EXPECT_TRUE(std::isnan(t.getHeading(2, -1)));
    EXPECT_TRUE(std::isnan(t.getHeading(10, 0)));
    EXPECT_FALSE(std::isnan(t.getHeading(0, 9)));
}

TEST(Track, SettersCutTextsAndNotify) {
    Track t;
    Counter c;
    t.addObserver(&c, GTObservable::PRIORITY_NORMAL);
    const std::string hundred(100, 'p');
    t.setPilot(hundred);
    t.setIdent(hundred);
    t.setType(hundred);
    t.setComment(hundred);
    t.setPilot(t.getPilot());  // unchanged text still notifies
    EXPECT_EQ(t.getPilot(), std::string(65, 'p'));
    EXPECT_EQ(t.getIdent().size(), 62u);
    EXPECT_EQ(t.getType().size(), 60u);
    EXPECT_EQ(t.getComment(), hundred);
    EXPECT_EQ(c.changes, std::vector<std::string>(5, "METADATA_CHANGE"));
    t.removeObserver(&c);
}

TEST(Track, BoundingBoxIsComputedOnce) {
    Track t;
    fill(t, {NaN, 150, 120});
    const GTCube box = t.getBoundingBox();
    EXPECT_DOUBLE_EQ(box.corner.x, 6.0f);
    EXPECT_DOUBLE_EQ(box.corner.y, t[2]->lat);
    EXPECT_DOUBLE_EQ(box.corner.z, 0.0);  // first fix without altitude counts as 0
    EXPECT_DOUBLE_EQ(box.depth, 150.0);
    EXPECT_NEAR(box.height, 0.02, 1e-5);
    EXPECT_DOUBLE_EQ(box.width, 0.0);
    // Fixes added afterwards do not move the cached box.
    auto* far = new TrackPoint(5000, 10.0f, 10.0f, 5000.0f);
    far->setTrack(&t);
    t.push_back(far);
    EXPECT_DOUBLE_EQ(t.getBoundingBox().depth, 150.0);
    EXPECT_FALSE(Track().getBoundingBox().isValid());
}

TEST(Track, FixNamesAndPositions) {
    Track t;
    fill(t, {100, NaN, 120, 130});
    EXPECT_EQ(t[3]->getName(), "Trackpoint 3");
    EXPECT_TRUE(std::isnan(t[1]->getPosition().alt));
    EXPECT_DOUBLE_EQ(t[0]->getPosition().alt, 100.0);
    TrackPoint loose(0, 1.0f, 2.0f);
    EXPECT_EQ(loose.getName(), "Trackpoint -1");
    EXPECT_EQ(loose.getSymbol(), "");
    EXPECT_FALSE(loose.altValid);
    EXPECT_FLOAT_EQ(loose.alt, -9999.0f);
}

TEST(Track, AppendTrackCopiesFixesAndTurnpoints) {
    Track a, b;
    fill(a, {100, 110});
    fill(b, {200, NaN, 220});
    auto* tp = new WaypointImpl("TP1", GTCoordinates(46, 7, 0));
    tp->setComment("not copied");
    b.getTurnpoints().push_back(tp);
    a.appendTrack(b);
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[4]->getTrack(), &a);
    EXPECT_EQ(a[4]->getName(), "Trackpoint 4");
    EXPECT_FALSE(a[3]->altValid);
    EXPECT_FLOAT_EQ(a[4]->alt, 220.0f);
    EXPECT_NE(a[2], b[0]);
    ASSERT_EQ(a.getTurnpoints().size(), 1u);
    EXPECT_EQ(a.getTurnpoints()[0]->getName(), "TP1");
    EXPECT_EQ(a.getTurnpoints()[0]->getComment(), "");
}

TEST(Track, PressureAltitudesFollowTheFixesOrAreDropped) {
    Track a, b, c;
    fill(a, {100, 110});
    fill(b, {200});
    fill(c, {300});
    EXPECT_FALSE(a.hasPressureAltitudes());
    EXPECT_TRUE(std::isnan(a.getPressureAltitude(0)));
    a.setPressureAltitudes({90, NaN});
    b.setPressureAltitudes({190});
    ASSERT_TRUE(a.hasPressureAltitudes());
    EXPECT_FLOAT_EQ(a.getPressureAltitude(0), 90);
    EXPECT_TRUE(std::isnan(a.getPressureAltitude(1)));
    EXPECT_TRUE(std::isnan(a.getPressureAltitude(2)));
    a.appendTrack(b);
    ASSERT_TRUE(a.hasPressureAltitudes());
    EXPECT_FLOAT_EQ(a.getPressureAltitude(2), 190);
    // A track without them leaves nothing to pair with the new fixes.
    a.appendTrack(c);
    EXPECT_FALSE(a.hasPressureAltitudes());
    // Fixes added by hand after the altitudes were given: they no longer match.
    b.push_back(new TrackPoint(5, 1, 2, 3));
    EXPECT_FALSE(b.hasPressureAltitudes());
}

TEST(Track, TextForms) {
    Track t;
    fill(t, {100, 110});
    t.getTurnpoints().push_back(new WaypointImpl("A", GTCoordinates(1, 2, 3)));
    std::ostringstream os;
    os << t;
    EXPECT_EQ(os.str(), "Track [2 trackpoints, 1 turnpoints ]");
    std::ostringstream fix;
    fix << *t[0];
    EXPECT_EQ(fix.str().size(), 24u + std::string(" : (45,6) 100m").size());
    EXPECT_NE(fix.str().find(" : (45,6) 100m"), std::string::npos);
}
