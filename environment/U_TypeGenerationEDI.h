#pragma once
// The suite's kinds of EDI and transfer-file generation, in their stored order (0 to 23).

enum class TTypeGenerationEDI {
    tgeEDITDFC,
    tgeEDITVA,
    tgeDUCS,
    tgeDADSU,
    tgeDUE,
    tgeDEB,
    tgeDRP,
    tgeReleveBanque,
    tgeFactures,
    tgeCompteCampagne,
    tgeArchive,
    tgeDNA,
    tgeEDIPAYE,
    tgeMUTUELLE,
    tgeCommandeArchive,
    tgeEDIREQUETE,
    tgeEDIDSI,
    tgeFluxDep,
    tgeFluxBis,
    tgeFactureVente,
    tgeFactureAchat,
    tgeDN_AC_AE,
    tgeDSN,
    tgeEDIPART
};
