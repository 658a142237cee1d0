#pragma once
// The version of the running program and of program files.
//
// The running program's version is the text its entry point sets with
// QCoreApplication::setApplicationVersion: up to four numbers separated by
// "." ("24.0.0.36"), optionally followed by "-" and a pre-release label
// ("24.0.0.36-alpha"), which makes it an alpha version. Other files carry the
// version their format holds (U_InfosVersionFichier).

#include <QString>

#include <cstdint>

struct TZUBEnregVersionFichier {
    std::uint16_t Majeure = 0;
    std::uint16_t Mineure = 0;
    std::uint16_t SousVersion = 0;
    std::uint16_t NumConstr = 0;
    bool operator==(const TZUBEnregVersionFichier&) const = default;
};

enum TZUBFormatVersionFichier {
    zubfvfMajMin,              // 24.0
    zubfvfMajMinSsVer,         // 24.00.00
    zubfvfMajMinSsVerConstr,   // 24.00.00.36
    zubfvfMajMinEtConstr,      // 24.00 Construction 36
    zubfvfMajMinSsVerEtConstr, // 24.00.00 Construction 36
};

class ZUBVersionFichier {
public:
    ZUBVersionFichier() = delete;

    static TZUBEnregVersionFichier ObtenirNouvEnreg();
    // EnregVer is zeroed, then filled; false when the file has no version.
    static bool ObtenirDepuisFichier(const QString& Fichier, TZUBEnregVersionFichier& EnregVer);
    static bool Obtenir(TZUBEnregVersionFichier& EnregVer);
    // Another format value raises EZUBException.
    static QString FormaterEnreg(const TZUBEnregVersionFichier& Version, TZUBFormatVersionFichier FormatVer);
    // The formatted version, or "<Pas de version>".
    static QString ObtenirChaineDepuisFichier(const QString& Fichier, TZUBFormatVersionFichier FormatVer);
    static QString ObtenirChaine(TZUBFormatVersionFichier FormatVer);
    static bool EstVersionAlpha();
    // Whether a local path names the running program's file.
    static bool EstProgrammeEnCours(const QString& CheminLocal);
};
