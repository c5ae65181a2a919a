// The options of the image commands (convert, merge): inputs with their addresses, output
// format, crop, fill, record layout, start address, overlap policy and checksums.
#pragma once

#include "image/image_recipe.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How an option of the image commands is given.
enum class ImageOptionKind { None, Flag, Valued };

// Whether `name` is an image option of convert (`merge` false) or merge, and whether it takes a
// value.
ImageOptionKind ImageOptionOf(std::string_view name, bool merge);

// Applies the option `name` with `value` to `options`; gives the reason when the value is wrong.
std::optional<std::string> ApplyImageOption(std::string_view name, std::string_view value,
                                            ImageRecipe& options);

// An operand IN, IN@ADDR, IN@+OFFSET or IN@-OFFSET (what follows the last '@' when it reads as
// an address, or as one after its sign).
ImageInput ParseImageInput(std::string_view operand);

// An offset as an operand ends in it: "@+0x00001000", "@-0x00000100".
std::string OffsetWord(int64_t offset);

// Checks that need all options, each against the output's format: a fill range without a fill
// byte, a record length out of range for the format, an option the format has no use for. Gives
// the reason of a refusal, with the valid range.
std::optional<std::string> CheckImageOptions(const ImageRecipe& options);

// START-END (END exclusive) or START+LENGTH, with the strict address forms.
std::optional<AddressSpan> ParseAddressSpan(std::string_view text);

// The option help of convert and merge, its formats from the format table.
std::string ImageOptionHelp();

// Applies a run of merge option words ("--crop", "0x0-0x100", "--c-const", ...), each as
// ApplyImageOption does; gives the reason of the first word refused, naming it.
std::optional<std::string> ApplyImageWords(const std::vector<std::string>& words,
                                           ImageRecipe& options);

// A value an option takes by name, such as a UF2 family.
struct OptionChoice {
    std::string name;
    uint32_t value;
};

// The named values of `option` ("--uf2-family"), for a front end to offer; none for an option
// whose values are not named.
std::vector<OptionChoice> OptionChoices(std::string_view option);
