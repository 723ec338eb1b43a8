// The in-memory form definitions of a forms file: one CVRecordType per form,
// each holding its controls (CVResourceType). Every field the desktop does not
// interpret is kept as read so that a form is written back byte for byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "storage/PdbHeader.h"

namespace corvane {

inline constexpr std::uint32_t kFormsType = FourCC("CVFM");
inline constexpr std::uint32_t kFormsCreator = FourCC("CVFM");

inline constexpr int kMaxFormControls = 100;     // controls one form can hold
inline constexpr int kMaxForms = 65000;          // entries of the record list
inline constexpr int kNewForm = 65000;           // SaveRecord index that appends
inline constexpr std::uint8_t kFormDirty = 0x40;  // record attribute: modified

// Sizes in the file.
inline constexpr std::size_t kTextBlockSize = 140;
inline constexpr std::size_t kAttributeSize = 25;
inline constexpr std::size_t kActionSize = 6;
inline constexpr std::size_t kControlSize = 330;
inline constexpr std::size_t kShortFormHeaderSize = 198;  // ends after the control count
inline constexpr std::size_t kFormHeaderSize = 422;
inline constexpr std::size_t kControlCountOffset = 196;
inline constexpr std::size_t kScaleFactorSize = 5;

// Start-form platforms; the kind (0 or 1) is a separate argument.
enum FormPlatform : int {
  kPlatformPalm = 0,
  kPlatformPPC = 1,
  kPlatformDesktop = 2,
  kPlatformFourth = 3,
};
inline constexpr int kNumPlatforms = 4;

// 140 bytes: three signed words, a byte, a 128-byte text, five bytes.
struct CVTextType {
  std::array<std::int16_t, 3> values{};
  std::uint8_t flag = 0;
  std::array<char, 128> text{};
  std::array<std::uint8_t, 5> tail{};
  bool operator==(const CVTextType&) const = default;
};

struct PointType {
  std::int16_t x = 0;
  std::int16_t y = 0;
  bool operator==(const PointType&) const = default;
};

struct RectangleType {
  PointType topLeft;
  PointType extent;
  bool operator==(const RectangleType&) const = default;
};

// 25 bytes in the file, none of them interpreted here. The first is one byte
// in the file and a 32-bit value in memory.
struct CVAttributeType {
  std::uint32_t byte0 = 0;
  std::uint8_t byte1 = 0;
  std::uint16_t word2 = 0;
  std::uint8_t byte4 = 0;
  std::uint8_t byte5 = 0;
  std::int16_t word6 = 0;
  std::uint8_t byte8 = 0;
  std::uint8_t byte9 = 0;
  std::uint32_t long10 = 0;
  std::array<std::uint8_t, 11> bytes14{};
  bool operator==(const CVAttributeType&) const = default;
};

// 6 bytes: signed, unsigned, signed 16-bit; kept as read.
struct CVActionType {
  std::int16_t word0 = 0;
  std::uint16_t word2 = 0;
  std::int16_t word4 = 0;
  bool operator==(const CVActionType&) const = default;
};

// Control types (first value of the first text block).
enum ControlType : int {
  kControlButton = 1,
  kControlPopup = 2,
  kControlCheckbox = 3,
  kControlTextEntry = 4,
  kControlLabel = 5,
  kControlList = 6,
  kControlShape = 8,
  kControlTab = 9,
  kControlSignature = 10,
  kControlPictureButton = 11,
};

// One control, 330 bytes in the file.
struct CVResourceType {
  std::array<std::uint8_t, 2> bytes0{};
  std::uint16_t resourceID = 0;
  // values[0] control type, values[1] caption source (shape kind for a
  // shape), text the literal caption.
  CVTextType text1;
  // values[2] the bound field number.
  CVTextType text2;
  RectangleType bounds;
  CVAttributeType attributes;
  // (one byte, zero in the file)
  std::array<CVActionType, 2> actions{};

  int Type() const { return text1.values[0]; }
  int CaptionSource() const { return text1.values[1]; }
  int BoundField() const { return text2.values[2]; }
  bool operator==(const CVResourceType&) const = default;
};

// One form. The comments give each member's offset in the file record.
struct CVRecordType {
  std::uint8_t byte0 = 0;                     // 0
  // startForm[platform][kind]: offsets 2/1 (Palm kind 0/1), 189/43 (PPC),
  // 195/194 (Desktop), 201/200 (fourth platform).
  std::array<std::array<std::uint8_t, 2>, kNumPlatforms> startForm{};
  std::uint32_t byte3 = 0;                    // 3, one byte in the file
  std::array<std::uint8_t, 4> bytes4{};       // 4
  std::array<char, 30> text8{};               // 8
  std::uint16_t word38 = 0;                   // 38
  std::uint16_t formID = 0;                   // 40
  std::uint8_t byte42 = 0;                    // 42
  CVTextType text44;                          // 44
  std::int16_t word184 = 0;                   // 184
  std::array<std::uint8_t, 3> bytes186{};     // 186
  std::array<std::int16_t, 2> words190{};     // 190
  // 196: the control count is controls.size().
  std::uint8_t version = 0;                   // 198
  std::uint8_t byte199 = 0;                   // 199
  std::array<std::array<char, kScaleFactorSize>, 4> scaleFactors{};  // 202
  std::array<std::uint8_t, 200> bytes222{};   // 222
  std::vector<CVResourceType> controls;       // 422, at most 100

  bool operator==(const CVRecordType&) const = default;
};

// The stored size of a form: 422 + 330 per control.
inline std::size_t CalculateCVRecordSize(const CVRecordType& record) {
  return kFormHeaderSize + kControlSize * record.controls.size();
}

// Copies `text` into a 5-byte scale factor, cut to 4 characters, NUL-padded.
inline void SetScaleFactorText(std::array<char, kScaleFactorSize>& slot, std::string_view text) {
  slot.fill('\0');
  for (std::size_t i = 0; i < text.size() && i + 1 < slot.size(); ++i) slot[i] = text[i];
}
// The text of a scale factor up to its NUL.
inline std::string ScaleFactorText(const std::array<char, kScaleFactorSize>& slot) {
  std::size_t n = 0;
  while (n < slot.size() && slot[n] != '\0') ++n;
  return std::string(slot.data(), n);
}

// A four-character code fit for a message: non-printing characters as '?'.
inline std::string PrintableFourCC(std::uint32_t code) {
  std::string text = FourCCText(code);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
  return text;
}

inline bool ValidStartForm(int platform, int kind) {
  return platform >= 0 && platform < kNumPlatforms && (kind == 0 || kind == 1);
}

}  // namespace corvane
