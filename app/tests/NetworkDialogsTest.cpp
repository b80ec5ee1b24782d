/*
 * Exercises the models behind the network dialogs: the settings of a network, the convergence
 * chart, the welcome tips and the list from which a saved network is chosen. The settings model
 * loads from a GPSettings, is edited through its fields, and writes back through a SettingsWrite
 * whose callback counts changes. The chart model copies its points from a shared array guarded by
 * an event. For the selection list, networks are serialized into a scratch folder and read back
 * from there.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/dialogs/ConvergenceModel.h"
#include "app/dialogs/DnnSelectModel.h"
#include "app/dialogs/DnnSettingsModel.h"
#include "app/dialogs/SettingsWrite.h"
#include "app/dialogs/WelcomeModel.h"
#include "data/BarTypes.h"
#include "data/GPSettings.h"
#include "platform/Archive.h"
#include "platform/Event.h"
#include "platform/Paths.h"
#include "testsupport/ScratchFolder.h"

namespace {

TEST(DnnSettings, WeightCountOfTheShape) {
  // The totals fit 4 * nodes * (inputs + nodes + 1) for the first layer, the same with nodes in
  // place of inputs for each further layer, and nodes + 1 for the output. For 5, 3, 150 that is
  // 93600 + 2 * 180600 + 151 = 454951.
  EXPECT_EQ(DnnSettingsModel::WeightCount(5, 3, 150), 454951);
  EXPECT_EQ(DnnSettingsModel::WeightCount(1, 1, 1), 14);
  EXPECT_EQ(DnnSettingsModel::WeightCount(1, 2, 1), 26);
  EXPECT_EQ(DnnSettingsModel::WeightCount(0, 3, 150), 0);
  GPSettings settings;
  DnnSettingsModel model;
  model.Load(&settings, L"", platform::DateTime(45000.5));
  EXPECT_EQ(model.WeightCountText(), L"454951");
  EXPECT_EQ(model.weightsTitle.substr(0, 7), L"Weights");
  // Steps are clamped to 1 to 32, so a large step lands on the limit instead of being ignored.
  model.StepInputs(-10);
  EXPECT_EQ(model.inputs, 1);
  model.StepInputs(100);
  EXPECT_EQ(model.inputs, 32);
}

TEST(DnnSettings, OkWritesTwentySixRecordsAndClampsSizes) {
  GPSettings settings;
  settings.DNNWeightsFile = L"/w/Old.wts";
  DnnSettingsModel model;
  model.Load(&settings, L"/w/", platform::DateTime(45000.5));
  EXPECT_EQ(model.weightsTitle, L"Old");
  model.layers = 0;
  // Place 2 is written to records 4 and 5, two per metric. The sign of the weight is dropped on
  // the way.
  model.weight[2] = -2.0;
  model.objective[2] = true;
  model.weightsTitle = L"../../etc/New.txt";  // only its title counts
  int marks = 0;
  SettingsWrite write([&] { ++marks; });
  model.Apply(settings, write);
  EXPECT_EQ(settings.DNNHiddenLayers, 1);
  ASSERT_EQ(settings.DNNOptSettings.count, 26);
  EXPECT_EQ(settings.DNNOptSettings[4].Weight, 2.0);
  EXPECT_EQ(settings.DNNOptSettings[4].Kind, 1);
  EXPECT_EQ(settings.DNNOptSettings[5].Kind, 3);
  EXPECT_EQ(settings.DNNOptSettings[1].Operator, 1);
  // Folder parts and extension of the typed title are discarded, and the folder given to Load is
  // put in front. A typed path therefore cannot lead out of that folder.
  EXPECT_EQ(settings.DNNWeightsFile, L"/w/New");
  EXPECT_GE(marks, 3);

  DnnSettingsModel again;
  // Loading what was just written and applying it unchanged must report no change. This holds only
  // if clamped sizes and the rebuilt weights path come back identical.
  again.Load(&settings, L"/w/", platform::DateTime(45000.5));
  int later = 0;
  SettingsWrite unchanged([&] { ++later; });
  again.Apply(settings, unchanged);
  EXPECT_EQ(later, 0);

  GeneticSettingsModel genetic{0, -5, 75, 5};
  genetic.Clamp();
  EXPECT_EQ(genetic.population, 1);
  EXPECT_EQ(genetic.generations, 0);
  EXPECT_EQ(GeneticSettingsModel::PercentText(75), L"75%");
}

TEST(DnnSettings, OutOfRangeMetricsAreSkippedAndNoProjectWritesNothing) {
  GPSettings settings;
  // The second field, 500, is outside the metrics the model knows, so the record must not be used
  // as an index into its arrays.
  settings.DNNOptSettings.Add(PROptSettings{1, 500, 0, 3.0, 0, 0.0, 0.0});
  DnnSettingsModel model;
  model.Load(&settings, L"", platform::DateTime(45000.5));
  EXPECT_TRUE(model.objective[0]);

  DnnSettingsModel none;
  // Without a project the fields stay at zero, but the folder can still be edited: TakeFolder
  // hands over folderCopy and reports false when that is empty.
  none.Load(nullptr, L"/old/", platform::DateTime(45000.5));
  EXPECT_EQ(none.inputs, 0);
  std::wstring folder = L"/old/";
  none.folderCopy = L"/new/";
  EXPECT_TRUE(none.TakeFolder(folder));
  EXPECT_EQ(folder, L"/new/");
  none.folderCopy.clear();
  EXPECT_FALSE(none.TakeFolder(folder));
}

TEST(Convergence, PointsFlatSeriesAndTheLockWait) {
  platform::Event lock(true, true);
  GPArrayF<float> errors;
  ConvergenceModel chart;
  errors.Add(0.5f);
  ASSERT_TRUE(chart.Update(false, &lock, 7, &errors));
  EXPECT_EQ(chart.title, L"DNN Convergence: Population Member 7");
  EXPECT_EQ(chart.points, std::vector<double>{0.5});
  EXPECT_FALSE(chart.rescaleX);
  errors.Add(0.5f);
  // As a float this literal rounds to exactly 0.5, so the series is still completely flat, with no
  // height to scale by.
  errors.Add(0.50000001f);
  chart.Update(false, &lock, 7, &errors);
  EXPECT_EQ(chart.points, (std::vector<double>{0.5, 0.5, 0.5}));
  errors.Add(0.25f);
  chart.Update(true, &lock, 7, &errors);
  EXPECT_EQ(chart.points.size(), 4u);
  EXPECT_DOUBLE_EQ(chart.points[3], 0.25);
  EXPECT_TRUE(lock.IsSet());

  lock.Reset();  // a run holds the population
  errors.Add(0.2f);
  // While the event is reset, Update gives up and returns false. The chart keeps its four old
  // points although the array now holds five.
  EXPECT_FALSE(chart.Update(false, &lock, 7, &errors));
  EXPECT_EQ(chart.points.size(), 4u);
  // Without an array there is no series, and the old points are cleared rather than kept.
  chart.Update(false, nullptr, 0, nullptr);
  EXPECT_TRUE(chart.points.empty());
}

TEST(Welcome, TipsAndExamples) {
  EXPECT_EQ(WelcomeModel::TipText(0).substr(0, 16), L"Today's Tip...\n\n");
  EXPECT_EQ(WelcomeModel::Tip(36).substr(0, 20), L"If you have past tra");
  // Searching backwards from position 0 can match at the start alone, which makes this a prefix
  // check.
  EXPECT_EQ(WelcomeModel::NextTipText().rfind(L"Today's Tip...", 0), 0u);
  EXPECT_EQ(WelcomeModel::Examples().size(), 3u);
  EXPECT_EQ(WelcomeModel::ExamplePath(L"/opt", L"Forex-Example.gpstrat"),
            L"/opt/Quenlor Software/Quenlor Varkel 5.0.1/Examples/Forex-Example.gpstrat");
}

}  // namespace

namespace {

// Writes a small network file whose names and date derive from the layer count, so rows can be
// told apart after sorting. The assertion inside returns from this helper only; the calling test
// goes on.
void WriteNetwork(const std::filesystem::path& file, int inputs, int layers, int nodes) {
  PRNeuralNet net;
  // SetSize takes nodes before layers, unlike this helper.
  ASSERT_TRUE(net.SetSize(inputs, nodes, layers, 100, 1));
  net.weights.RemoveAll();
  net.weightFileName = L"W" + std::to_wstring(layers) + L".nnwgts";
  net.trainDate = 45000.0 + layers;
  net.results.priceResults.SetSize(1);
  net.results.priceResults[0].prices.symbol.Symbol = L"ES";
  net.results.priceResults[0].prices.barType = kBarIntraday;
  net.results.priceResults[0].prices.barSize = 5;
  platform::Archive out = platform::Archive::StoreToMemory();
  // The schema has to be set before Serialize, which writes in the format the archive names.
  out.SetSchema(50100);
  net.Serialize(out);
  const std::vector<std::uint8_t> bytes = out.TakeBytes();
  std::ofstream stream(file, std::ios::binary);
  stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(DnnSelect, ListsSortsAndNeedsARow) {
  ScratchFolder scratch;
  WriteNetwork(scratch.path() / "a.gpdnn", 4, 3, 10);
  WriteNetwork(scratch.path() / "b.gpdnn", 1, 1, 20);
  WriteNetwork(scratch.path() / "c.gpdnn", 2, 2, 30);
  // Neither the unreadable network nor the file with another extension may become a row, which
  // leaves three.
  std::ofstream(scratch.path() / "broken.gpdnn") << "not a network";
  std::ofstream(scratch.path() / "other.txt") << "x";
  DnnSelectModel model(L"/old.gpdnn", platform::FromNativePath(scratch.path()));
  model.Load();
  ASSERT_EQ(model.RowCount(), 3);
  EXPECT_FALSE(model.Choose(-1));  // Select DNN waits for a row
  EXPECT_EQ(model.SelectedPath(), L"/old.gpdnn");

  model.SortBy(4);
  EXPECT_EQ(model.CellText(0, 4), L"1");
  EXPECT_EQ(model.CellText(2, 4), L"3");
  // A second sort on the same column reverses it, bringing the three-layer network of a.gpdnn to
  // row 0. Sorting another column later starts ascending again.
  model.SortBy(4);
  EXPECT_EQ(model.CellText(0, 4), L"3");
  EXPECT_FALSE(model.Ascending());
  EXPECT_EQ(model.RowLines(0), 4);
  EXPECT_EQ(model.CellText(0, 3), L"ES (Intraday, 5 min bars), Primary (Data1)");
  EXPECT_EQ(model.CellText(0, 8), L"a.gpdnn\nW3.nnwgts");
  EXPECT_EQ(model.CellText(0, 2).substr(0, 3), L"1) ");
  model.SortBy(2);
  EXPECT_TRUE(model.Ascending());
  const int row = 1;
  ASSERT_TRUE(model.Choose(row));
  EXPECT_NE(model.SelectedPath(), L"/old.gpdnn");

  PriceResults daily;
  daily.prices.symbol.Symbol = L"SPY";
  daily.prices.barType = kBarDaily;
  // The series index counts from zero while the label counts from one, so 1 shows as Data2.
  daily.dataSeries = 1;
  EXPECT_EQ(DnnSelectModel::MarketLine(daily), L"SPY (Daily bars), Data2");
}

}  // namespace
