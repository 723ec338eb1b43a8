// Reading and writing one form record. A record comes in two formats: the
// short one ends after the control count (the controls follow at offset 198),
// the full one carries the version, the scale factors and a reserved block
// before the controls at offset 422. Forms are always written in full.
#pragma once

#include <cstdint>
#include <string>

#include "forms/FormTypes.h"
#include "storage/RecordLayout.h"

namespace corvane {

class RecordIO;

enum class FormRecordFormat { kShort, kFull, kInvalid };

// The format a record of `length` bytes with `controlCount` controls is read
// in: short at exactly 198 + 330 n bytes, full at 422 + 330 n bytes or more
// (the bytes beyond are not part of the form); anything else, or a count
// outside 0 ... 100, fits neither.
FormRecordFormat ClassifyFormRecord(std::size_t length, int controlCount);

// Reads the form in the stream's remaining bytes (GetReadLen()) into
// `record`. A short record is completed as version 1 with scale factors
// "1.5", "1", "1.5", "2". 1 on success; 0 with `why` set when the control
// count is negative or above 100, or the length fits neither format.
int ReadFormRecord(RecordIO& io, CVRecordType& record, std::string* why);
// Writes the whole form, always in the full format. 0 when it holds more
// than 100 controls (nothing is written then).
int WriteFormRecord(const CVRecordType& record, RecordIO& io);

// The same on plain bytes.
int DecodeFormRecord(ByteView bytes, CVRecordType& record, std::string* why);
Bytes EncodeFormRecord(const CVRecordType& record);

}  // namespace corvane
