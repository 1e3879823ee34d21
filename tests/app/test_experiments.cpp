/*
 * Checks the experiment and sensor records and the data module that keeps them. New records must
 * start with usable defaults, and a copied experiment must share nothing with its source, down to
 * the alternatives nested in its sensors. The data module creates a record when an unknown number
 * is looked up, takes its database credential from the settings file, and refuses to be built
 * without its client library.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DataModule.h"
#include "Exceptions.h"
#include "TestFolder.h"

TEST(Experiments, DefaultsAreSetEverywhere) {
    tMySensor s;
    EXPECT_EQ(s.ID, -1);
    EXPECT_EQ(s.Freq, 10000);
    EXPECT_EQ(s.FormatY, "0.###");
    EXPECT_EQ(s.FormatX, "0.0###");
    EXPECT_EQ(s.MinX, 0.0);
    EXPECT_EQ(s.MaxX, 20.0);
    EXPECT_TRUE(std::isnan(s.Min) && std::isnan(s.Max));  // none given: the window keeps its own
    tMyExperiment e;
    EXPECT_EQ(e.ParentID, -1);
    EXPECT_TRUE(e.Visible);
    EXPECT_TRUE(e.Sensors.empty());
}

TEST(Experiments, CopiesAreDeep) {
    tMyExperiment a;
    a.Name = "Маятник";
    a.Process << "UseAutoAdd=1";
    tMySensor s;
    s.Name = "T001";
    s.Params << "K=1";
    tMySensor alt;
    alt.Name = "T002";
    alt.Params << "K=2";
    s.Alternatives.push_back(alt);
    a.Sensors.push_back(s);

    // Every level is changed in the copy only: the process lines, a sensor's parameters and those
    // of its alternative. The source must keep its single entries.
    tMyExperiment b = a;
    b.Process << "Syncronized=1";
    b.Sensors[0].Params[0] = "K=9";
    b.Sensors[0].Alternatives[0].Params << "L=3";
    EXPECT_EQ(a.Process, QStringList({"UseAutoAdd=1"}));
    EXPECT_EQ(a.Sensors[0].Params, QStringList({"K=1"}));
    EXPECT_EQ(a.Sensors[0].Alternatives[0].Params, QStringList({"K=2"}));
    // Assigning a record to itself must not empty its sensor list.
    b = b;
    EXPECT_EQ(b.Sensors.size(), 1u);
}

TEST(DataModule, LookupInsertsADefaultRecord) {
    TdmMain dm;
    EXPECT_EQ(dm.UserLevel, 2);
    EXPECT_TRUE(dm.UserName.isEmpty());
    // Indexing with an unknown number adds the record, so a mere lookup makes the container grow.
    tMyExperiment& e = dm.Experiments[42];
    EXPECT_EQ(e.ParentID, -1);
    EXPECT_TRUE(e.Name.isEmpty());
    EXPECT_TRUE(e.Visible);
    EXPECT_TRUE(e.Measure.isEmpty() && e.TempData.isEmpty());
    EXPECT_EQ(dm.Experiments.count(42), 1u);
}

TEST(DataModule, CredentialComesFromTheSettingsFile) {
    TestFolder dir;
    // The file is in place before TdmMain is built, so the credential is there whenever it is
    // read.
    dir.Write("tarvel.cfg", "DBUser=SYSDBA\r\nDBPassword=secret\r\n");
    TdmMain dm;
    EXPECT_EQ(dm.dbMain().UserName, "SYSDBA");
    EXPECT_EQ(dm.dbMain().Password, "secret");
    EXPECT_FALSE(dm.dbMain().Connected);
    EXPECT_FALSE(dm.dbMain().LoginPrompt);
}

TEST(DataModule, MissingClientLibraryRaises) {
    EXPECT_THROW(TdmMain dm("libno-such-client.so.9"), Exception);
}
