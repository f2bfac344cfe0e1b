#include <gtest/gtest.h>

#include <stdexcept>

#include "store/RowidWindows.h"

using namespace zel;
using namespace Qt::Literals::StringLiterals;

namespace {

using Windows = RowidWindows<QString>;

// A reader over a fixed table of rows by rowid, answering in reverse order as SQLite may,
// recording what it was asked.
struct FakeRead {
    QHash<qint64, QString> table;
    QList<QString> marks;
    QList<QVariantList> params;
    bool fail = false;

    Windows::Read fn() {
        return [this](const QString& inMarks, const QVariantList& p, QHash<qint64, QString>& out) {
            marks << inMarks;
            params << p;
            if (fail) throw std::runtime_error("read failed");
            for (qsizetype i = p.size() - 1; i >= 0; --i) {
                const qint64 id = p[i].toLongLong();
                if (table.contains(id)) out.insert(id, table.value(id));
            }
        };
    }
};

std::vector<qint64> ids(std::initializer_list<qint64> l) { return l; }

TEST(RowidWindows, ReturnsTheRowsInTheRowidsOrderAWindowAtATime) {
    FakeRead read;
    for (qint64 id : {7, 3, 9, 1, 5}) read.table.insert(id, u"r%1"_s.arg(id));
    Windows w(2, 8, Windows::Eviction::Oldest);
    w.setRowids(ids({9, 3, 7, 1, 5}));
    EXPECT_EQ(w.size(), 5u);
    EXPECT_EQ(w.window(0, read.fn()), (QList<QString>{u"r9"_s, u"r3"_s}));
    EXPECT_EQ(w.window(2, read.fn()), (QList<QString>{u"r5"_s}));
    EXPECT_EQ(read.marks, (QList<QString>{u"?,?"_s, u"?"_s}));
    EXPECT_EQ(read.params, (QList<QVariantList>{{qint64(9), qint64(3)}, {qint64(5)}}));
    EXPECT_EQ(w.windowsRead(), 2);
}

TEST(RowidWindows, ARowidWithoutARowIsADefaultEntryThatCompleteCanFill) {
    FakeRead read;
    read.table.insert(4, u"quattro"_s);
    Windows w(3, 8, Windows::Eviction::Oldest);
    w.setRowids(ids({4, 6}));
    QList<size_t> positions;
    const QList<QString>& rows = w.window(0, read.fn(), [&](size_t at, QString& e) {
        positions << at;
        if (e.isEmpty()) e = u"manca %1"_s.arg(w.rowid(at));
    });
    EXPECT_EQ(rows, (QList<QString>{u"quattro"_s, u"manca 6"_s}));
    EXPECT_EQ(positions, (QList<size_t>{0, 1}));
}

TEST(RowidWindows, AWindowPastTheEndIsEmptyAndReadsNothing) {
    FakeRead read;
    Windows w(2, 8, Windows::Eviction::All);
    EXPECT_TRUE(w.window(0, read.fn()).isEmpty());
    w.setRowids(ids({1, 2}));
    EXPECT_TRUE(w.window(1, read.fn()).isEmpty());
    EXPECT_TRUE(read.marks.isEmpty());
}

// Which windows are read again when windows 0 .. cached+1 were read in turn and are then
// asked again from the last back to the first.
struct EvictionCase {
    const char* name;
    Windows::Eviction eviction;
    QList<int> readAgain;
};

class Eviction : public testing::TestWithParam<EvictionCase> {};

TEST_P(Eviction, KeepsTheWindowsItShould) {
    const EvictionCase& c = GetParam();
    constexpr int kCached = 3;
    FakeRead read;
    std::vector<qint64> all;
    for (qint64 id = 1; id <= 20; ++id) {
        all.push_back(id);
        read.table.insert(id, QString::number(id));
    }
    Windows w(2, kCached, c.eviction);
    w.setRowids(all);
    for (int block = 0; block <= kCached + 1; ++block) w.window(block, read.fn());
    const int before = w.windowsRead();
    QList<int> again;
    for (int block = kCached + 1; block >= 0; --block) {
        const int n = w.windowsRead();
        EXPECT_EQ(w.window(block, read.fn()).value(1), QString::number(block * 2 + 2));
        if (w.windowsRead() > n) again << block;
    }
    EXPECT_EQ(before, kCached + 2);
    EXPECT_EQ(again, c.readAgain);
}

INSTANTIATE_TEST_SUITE_P(Cases, Eviction,
                         testing::Values(
                             // The last three stay.
                             EvictionCase{"Oldest", Windows::Eviction::Oldest, {1, 0}},
                             // Reading 4 found 0..3 kept and cleared them: only 4 stays.
                             EvictionCase{"All", Windows::Eviction::All, {3, 2, 1, 0}}),
                         [](const testing::TestParamInfo<EvictionCase>& i) {
                             return std::string(i.param.name);
                         });

TEST(RowidWindows, ForgetReadsAgainAndSetRowidsStartsOver) {
    FakeRead read;
    read.table.insert(1, u"uno"_s);
    Windows w(4, 8, Windows::Eviction::Oldest);
    w.setRowids(ids({1}));
    w.window(0, read.fn());
    w.window(0, read.fn());
    EXPECT_EQ(w.windowsRead(), 1);
    read.table.insert(1, u"UNO"_s);
    w.forget();
    EXPECT_EQ(w.window(0, read.fn()), QList<QString>{u"UNO"_s});
    EXPECT_EQ(w.size(), 1u);
    w.setRowids(ids({2}));
    EXPECT_EQ(w.window(0, read.fn()), QList<QString>{QString()});
    EXPECT_EQ(w.windowsRead(), 3);
    w.resetWindowsRead();
    EXPECT_EQ(w.windowsRead(), 0);
    w.clear();
    EXPECT_EQ(w.size(), 0u);
}

TEST(RowidWindows, AFailedReadKeepsNothingAndIsTriedAgain) {
    FakeRead read;
    read.table.insert(1, u"uno"_s);
    Windows w(4, 8, Windows::Eviction::Oldest);
    w.setRowids(ids({1}));
    read.fail = true;
    EXPECT_THROW(w.window(0, read.fn()), std::runtime_error);
    EXPECT_EQ(w.windowsRead(), 0);
    read.fail = false;
    EXPECT_EQ(w.window(0, read.fn()), QList<QString>{u"uno"_s});
    EXPECT_EQ(read.marks.size(), 2);
}

}  // namespace
