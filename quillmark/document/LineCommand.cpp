#include "LineCommand.h"

#include <utility>

#include "CharacterDocument.h"
#include "Cp1252.h"
#include "GenerateCommand.h"

TLineCommand::TLineCommand(TCharacterDocument& Document) : FDocument(Document) {}

void TLineCommand::Add(TGenerateStep Step) {
  auto* Command = new TGenerateCommand(FDocument, std::move(Step), this);
  Command->redo();
  FSteps.push_back(Command);
  FCodes += Command->Codes();
  setText(QStringLiteral("generate ") + QuotedCharacters(FCodes));
}

void TLineCommand::undo() {
  // If a character was stored twice, the reverse order ends with its state from before the first.
  for (auto Step = FSteps.rbegin(); Step != FSteps.rend(); ++Step) (*Step)->Exchange();
  SwapEchoes(true);
  FDone = false;
}

void TLineCommand::redo() {
  // Exchanging again here would take the finished steps back.
  if (FDone) return;
  for (TGenerateCommand* Step : FSteps) Step->Exchange();
  SwapEchoes(false);
  FDone = true;
}

void TLineCommand::SwapEchoes(bool Undo) {
  std::vector<TMemoEdits*> Edits;
  for (TGenerateCommand* Step : FSteps) Edits.push_back(&Step->EchoEdits());
  FDocument.SwapEchoes(Edits, Undo);
}
