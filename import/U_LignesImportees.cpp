#include "U_LignesImportees.h"

#include "CodePage.h"
#include "EGestion.h"
#include "FiltreCaracteres.h"
#include "Exceptions.h"
#include "Sha256Api.h"
#include "U_IntMelixChamp.h"
#include "U_IntMelixEnregistrements.h"
#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"

#include <QStringList>

#include <algorithm>
#include <exception>
#include <optional>

namespace {

consteval TPositionLigne Position(std::string_view Nom)
{
    return PositionChamp(COMPTA_ENREG_TYPE_2, Nom);
}

// The fields that make a line's identity; the first three are its entry's, compared as the
// dossier compares them, letter case aside.
constexpr TPositionLigne ChampsEcriture[] = {Position("INT_JAL"), Position("INT_DAT"), Position("INT_PIE3")};
// The account too is booked whatever its letter case ("411dupont" is "411DUPONT"); the labels keep theirs.
constexpr TPositionLigne ChampCompte = Position("INT_CPT");
constexpr TPositionLigne ChampsLigne[] = {Position("INT_DC"), Position("INT_MT"), Position("INT_ECH"), Position("INT_LIB2"),
                                          Position("INT_INT_50")};

QStringView Champ(QStringView Enregistrement, TPositionLigne Position)
{
    const qsizetype debut = Position.Debut - 1;
    if (debut >= Enregistrement.size()) return {};
    return Enregistrement.mid(debut, std::min<qsizetype>(Position.Taille, Enregistrement.size() - debut)).trimmed();
}

} // namespace

bool EstLigneEcriture(QStringView Ligne)
{
    return Ligne.startsWith(u'2');
}

bool EstLigneEcriture(QByteArrayView Ligne)
{
    return Ligne.startsWith('2');
}

QString CleEcriture(QStringView Enregistrement)
{
    QString cle;
    for (const TPositionLigne& champ : ChampsEcriture) {
        cle += Champ(Enregistrement, champ).toString().toCaseFolded();
        // A separator, so that the values cannot slide from one field into the next.
        cle += u'\x1f';
    }
    return cle;
}

namespace {

// A field's value (of the record read in its code page) as the import read it before each line of a file that is not UTF-8 as a whole
// was read in its own encoding: a UTF-8 line was then read as Windows-1252, each accent becoming
// two characters ("Ã©" for "é"), made fit for the interface file's code page (850) as the splitter
// makes a label, cut at its width and written in that page, whose bytes the identity reads.
QString ChampLectureAncienne(QStringView Enregistrement, TPositionLigne Position)
{
    const qsizetype debut = Position.Debut - 1;
    if (debut >= Enregistrement.size()) return {};
    const QStringView brut = Enregistrement.mid(debut, std::min<qsizetype>(Position.Taille, Enregistrement.size() - debut));
    QString ancien;
    NettoyerLibelle(CodePage::DecoderAnsi(brut.toUtf8()), ancien);
    return CodePage::DecoderAnsi(CodePage::EncoderOem(QStringView(ancien).left(Position.Taille))).trimmed();
}

// The values an identity is made of, each field read by Lire.
template <typename TLire>
QString ValeursEmpreinte(QStringView Enregistrement, const TLire& Lire)
{
    QString valeurs;
    for (const TPositionLigne& champ : ChampsEcriture) {
        valeurs += QStringView(Lire(Enregistrement, champ)).toString().toCaseFolded();
        // A separator, so that the values cannot slide from one field into the next.
        valeurs += u'\x1f';
    }
    valeurs += QStringView(Lire(Enregistrement, ChampCompte)).toString().toCaseFolded();
    valeurs += u'\x1f';
    for (const TPositionLigne& champ : ChampsLigne) {
        valeurs += Lire(Enregistrement, champ);
        valeurs += u'\x1f';
    }
    return valeurs;
}

TEmpreinteLigne Condenser(const QString& Valeurs)
{
    TSha256 empreinte;
    empreinte.Ajouter(QByteArrayView(reinterpret_cast<const char*>(Valeurs.utf16()), Valeurs.size() * qsizetype(sizeof(char16_t))));
    const QByteArray resultat = empreinte.Resultat();
    TEmpreinteLigne ligne;
    std::memcpy(ligne.data(), resultat.constData(), ligne.size());
    return ligne;
}

} // namespace

TEmpreinteLigne EmpreinteLigne(QStringView Enregistrement)
{
    return Condenser(ValeursEmpreinte(Enregistrement, Champ));
}

std::optional<TEmpreinteLigne> EmpreinteLectureAncienne(QByteArrayView Ligne)
{
    if (!EstLigneEcriture(Ligne) || std::all_of(Ligne.begin(), Ligne.end(), [](char c) { return uchar(c) < 0x80; })) return std::nullopt;
    const QString ancienne = ValeursEmpreinte(CodePage::DecoderOem(Ligne), ChampLectureAncienne);
    if (ancienne == ValeursEmpreinte(CodePage::DecoderAnsi(Ligne), Champ)) return std::nullopt;
    return Condenser(ancienne);
}

QString TexteEmpreinte(const TEmpreinteLigne& Empreinte)
{
    return QString::fromLatin1(QByteArray(Empreinte.data(), qsizetype(Empreinte.size())).toHex());
}

TEmpreinteLigne EmpreinteEnregistrement(QByteArrayView Ligne)
{
    // Decoded as the import decodes it, so that both make the same identity.
    return EstLigneEcriture(Ligne) ? EmpreinteLigne(CodePage::DecoderAnsi(Ligne)) : TEmpreinteLigne{};
}

std::vector<TEmpreinteLigne> EmpreintesLignes(const QList<QByteArrayView>& Lignes)
{
    std::vector<TEmpreinteLigne> empreintes;
    empreintes.reserve(std::size_t(Lignes.size()));
    for (const QByteArrayView ligne : Lignes) empreintes.push_back(EmpreinteEnregistrement(ligne));
    return empreintes;
}

TLignesImportees::TLignesImportees(TZUBDataBase& Base, const QString& CodeDossier, std::vector<TEmpreinteLigne> Recherchees)
{
    std::vector<TEmpreinteLigne>& distinctes = Recherchees;
    std::sort(distinctes.begin(), distinctes.end());
    distinctes.erase(std::unique(distinctes.begin(), distinctes.end()), distinctes.end());
    // A few hundred identities a statement: short statements, few of them.
    constexpr std::size_t ParRequete = 500;
    try {
        for (std::size_t debut = 0; debut < distinctes.size(); debut += ParRequete) {
            QStringList textes;
            for (std::size_t i = debut; i < std::min(distinctes.size(), debut + ParRequete); ++i)
                textes << u'\'' + TexteEmpreinte(distinctes[i]) + u'\'';
            auto lignes = ZUBBdd::CreerRequete(
                Base, QStringLiteral("SELECT LE_IMPORT FROM LIGNE_ECRITURE WHERE LE_IMPORT IN (%1)").arg(textes.join(u',')), true);
            for (lignes->First(); !lignes->Eof(); lignes->Next()) {
                // The base compares texts as its collation does (letter case aside): a line counts
                // only when its text reads back as the identity it was found for.
                const QString texte = lignes->Fields(0).AsString().toLower();
                const QByteArray octets = QByteArray::fromHex(texte.toLatin1());
                if (octets.size() != qsizetype(TEmpreinteLigne().size())) continue;
                TEmpreinteLigne empreinte;
                std::memcpy(empreinte.data(), octets.constData(), empreinte.size());
                if (TexteEmpreinte(empreinte) == texte) ++FNombres[empreinte];
            }
        }
    } catch (const EArretApplication&) {
        throw;
    } catch (const std::exception& e) {
        throw EInOutError(QStringLiteral("Les lignes déjà importées dans le dossier \"%1\" n'ont pas pu être lues : %2")
                              .arg(CodeDossier, MessageException(e)));
    }
}

bool DossierTientDesLignesImportees(TZUBDataBase& Base, const QString& CodeDossier)
{
    try {
        // The index on LE_IMPORT finds the first one: nothing of the dossier is walked.
        auto lignes = ZUBBdd::CreerRequete(Base, QStringLiteral("SELECT TOP 1 LE_IMPORT FROM LIGNE_ECRITURE WHERE LE_IMPORT > ''"), true);
        lignes->First();
        return !lignes->Eof();
    } catch (const EArretApplication&) {
        throw;
    } catch (const std::exception& e) {
        throw EInOutError(QStringLiteral("Les lignes déjà importées dans le dossier \"%1\" n'ont pas pu être lues : %2")
                              .arg(CodeDossier, MessageException(e)));
    }
}

bool TLignesImportees::Prendre(const TEmpreinteLigne& Empreinte)
{
    const auto trouvee = FNombres.find(Empreinte);
    if (trouvee == FNombres.end() || trouvee->second == 0) return false;
    --trouvee->second;
    return true;
}
