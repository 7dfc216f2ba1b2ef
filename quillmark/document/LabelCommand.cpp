#include "LabelCommand.h"

#include <utility>

#include "CharacterDocument.h"

TRemoveLabelCommand::TRemoveLabelCommand(TCharacterDocument& Document, TLabelEdit Edit)
    : FDocument(Document), FEdit(std::move(Edit)) {
  setText(QStringLiteral("remove label \"%1\"").arg(QString::fromStdString(FEdit.Label.Text)));
}

void TRemoveLabelCommand::undo() {
  if (!FEdit.In) FDocument.SwapLabel(FEdit);
}

void TRemoveLabelCommand::redo() {
  if (FEdit.In) FDocument.SwapLabel(FEdit);
}
