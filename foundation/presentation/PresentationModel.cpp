/*
 * Builds and resets a presentation by handing both to TimeIndex.
 */
#include "foundation/presentation/PresentationModel.h"

PresentationModel::PresentationModel() { PresentationModel::Reset(true); }

void PresentationModel::Reset(bool clearAll) { TimeIndex::Reset(clearAll); }
