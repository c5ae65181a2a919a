// The main window's panels as one table: per panel its browse buttons with the files they choose
// and the fields they fill, and its command buttons with the request each makes. The window binds
// its controls, routes its clicks and drops, and checks its requests from this table alone; the
// layout is res/main_dialog.cpp's and the ids res/resource.h's. A new panel is one row here plus
// its layout.
#pragma once

#include "core/conversion_table.h"
#include "core/result_detail.h"
#include "win_defs.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class ElfSource;

// What a request hands to its job window.
struct Request {
    std::string source;
    std::string dest;
    uint32_t baseAddress = 0;
    std::shared_ptr<ElfSource> elf; // the ELF/AXF conversions: the source as the checks read it
};

// The file dialog's filter and default extension for one kind of file.
struct FileKind {
    const char* filter;
    const char* defaultExt;
};

// One browse button: Open or Save As, the kind of file, the field that receives the path, and
// the destination field with the extension word it is proposed with (0 and nullptr for none).
struct BrowseCommand {
    int button;
    bool open;
    const FileKind& kind;
    int field;
    int proposedField = 0;
    const char* proposedExt = nullptr;
};

// One command button: the base-address field it reads first (0 for none), its source and
// destination fields (destination 0 for the info commands, which check the source alone), its
// notes for empty fields, the conversion whose texts it shows (nullptr for the info commands),
// and its job window, which gives its result and where and why a failure was found.
struct RequestCommand {
    int button;
    int baseField;
    int sourceField;
    int destField;
    const char* sourceNote;
    const char* destNote;
    const ConversionRow* conversion;
    INT_PTR (*runJob)(Request request, ResultDetail& detail);
};

struct Panel {
    const char* name; // the title of its group box
    std::vector<BrowseCommand> browse;
    std::vector<RequestCommand> commands;
};

// The five panels, top to bottom.
std::span<const Panel> Panels();

// The edit fields of every panel, each once.
std::vector<int> PanelFieldIds();

// The browse and command buttons of every panel.
std::vector<int> PanelButtonIds();
