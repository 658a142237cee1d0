#pragma once
// The review tools of the suite and the review cycles each one belongs to: a constant table of 64
// defaults and the working copy the rest of the system reads, which the accounting data module
// rebuilds from the firm's cycles each time the accounting commons open (AffectationORICycles).
// A tool is known by its code, the ordinal of its kind (0 to 63), which the commons' CYCLE_ORI
// rows name. Main thread.

#include <QString>

#include <array>

// The kind of a review tool, by ordinal.
using TCodeORI = int;

struct TEnregORI {
    TCodeORI Code = 0;
    QString Lib;
    // The concatenated one-character codes of the cycles the tool belongs to.
    QString Cycles;
    QString FctCode;
    QString RefEcr;
};

inline constexpr int NbEnregORI = 64;
using TTableORI = std::array<TEnregORI, NbEnregORI>;

// The defaults, entry i having the code i.
const TTableORI& TableORIDefaut();
// The working copy.
TTableORI& TableORI();
