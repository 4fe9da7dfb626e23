#pragma once

#include <QStringList>

// The subcommands. Each takes the arguments after its name, answers the
// exit status of success (0), and throws UsageError or Failure otherwise.
namespace cli {

int runTxt(const QStringList& args);
int runImport(const QStringList& args);
int runRender(const QStringList& args);
int runPng(const QStringList& args);
int runText(const QStringList& args);
int runWhere(const QStringList& args);
int runStats(const QStringList& args);
int runPattern(const QStringList& args);
int runShow(const QStringList& args);
int runDiff(const QStringList& args);
int runFonts(const QStringList& args);
int runCompose(const QStringList& args);
int runBatch(const QStringList& args);
int runFeed(const QStringList& args);
int runSheet(const QStringList& args);
int runAnimate(const QStringList& args);
int runPlay(const QStringList& args);
int runExport(const QStringList& args);
int runBundle(const QStringList& args);
int runRecover(const QStringList& args);

} // namespace cli
