// The per-order-type pieces that declare an order's inputs and leave its
// statements for the entry and exit sections. Until the order sections are
// written, an order declares nothing and leaves the texts as the order-input
// step set them, so the code written so far stays consistent.

#include "codegen/CodeWriter.h"

void CodeWriter::WritePriceEntry(std::int32_t) {}
void CodeWriter::WritePriceEntryShort(std::int32_t) {}
void CodeWriter::WritePriceTarget(std::int32_t) {}
void CodeWriter::WritePriceTargetShort(std::int32_t) {}
void CodeWriter::WritePriceMMStop(std::int32_t) {}
void CodeWriter::WritePriceMMStopShort(std::int32_t) {}
void CodeWriter::WriteATRTrailStop(std::int32_t) {}
void CodeWriter::WriteATRTrailStopShort(std::int32_t) {}
