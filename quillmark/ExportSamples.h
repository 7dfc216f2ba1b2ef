#pragma once
// The labelled glyphs of pictures exported as a sample set (see SampleExport.h), for the
// window's "Export samples..." and for "quillmark --export-samples", which needs no display.

#include <QImage>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "BoxFile.h"
#include "InkRule.h"

struct TExportReport {
  size_t Samples = 0;
  size_t Pictures = 0;         // pictures that gave samples
  size_t NotOneCharacter = 0;  // labels of several characters or outside the code page
  size_t NoInk = 0;            // labels whose rectangle holds no ink
  QStringList Messages;        // box files missing, and lines passed over with their numbers
};

// The labels of the picture at Path, loaded as Picture; messages about them go to Messages.
using TLabelsOf = std::function<std::vector<TLabel>(const QString& Path, const QImage& Picture,
                                                    QStringList& Messages)>;

// Exports the labels of Pictures, loaded one at a time, to the folder Out with samples of
// Size x Size, ink as Ink decides it for each picture (see InkRule.h). Throws std::runtime_error or
// std::system_error and leaves nothing in Out when a picture cannot be loaded, Out cannot be
// used or a file cannot be written; one sample at least is needed.
TExportReport ExportSamples(const QString& Out, int Size, const TInkRule& Ink,
                            const QStringList& Pictures, const TLabelsOf& LabelsOf);

// The folder that holds the pictures' box files, as the window's --labels-dir names it; none
// for box files beside their pictures.
using TLabelsDir = std::optional<std::filesystem::path>;

// The labels of the picture at Path from its box file (see BoxFilePath), when it has one.
std::vector<TLabel> BoxFileLabels(const QString& Path, const QImage& Picture, QStringList& Messages,
                                  const TLabelsDir& LabelsDir);

// The pictures named by Arguments: files as given, and in folders, recursively and sorted, the
// files of a picture type that have a box file (beside them, or in LabelsDir). Error names a
// path that is neither.
struct TExportPictures {
  QStringList Pictures;
  QString Error;
};
TExportPictures PicturesToExport(const QStringList& Arguments, const TLabelsDir& LabelsDir);

// Whether Arguments (without the program's name) ask for an export.
bool IsExportCommand(const QStringList& Arguments);
// The export command, "quillmark --export-samples OUT [--size N] [--ink RULE] [--labels-dir DIR]
// PICTURES-OR-FOLDERS...": runs the export and returns the exit code: 0 when done, 2 with a
// message on the standard error when the input is bad or the export could not be made (nothing is
// then left in OUT). Needs a QCoreApplication.
int ExportSamplesMain(const QStringList& Arguments);
