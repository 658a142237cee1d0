#include "U_LignesImportees.h"

#include "CodePage.h"
#include "EGestion.h"
#include "Exceptions.h"
#include "Sha256Api.h"
#include "U_IntMelixChamp.h"
#include "U_IntMelixEnregistrements.h"
#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"

#include <exception>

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

TEmpreinteLigne EmpreinteLigne(QStringView Enregistrement)
{
    QString valeurs = CleEcriture(Enregistrement);
    valeurs += Champ(Enregistrement, ChampCompte).toString().toCaseFolded();
    valeurs += u'\x1f';
    for (const TPositionLigne& champ : ChampsLigne) {
        valeurs += Champ(Enregistrement, champ);
        valeurs += u'\x1f';
    }
    TSha256 empreinte;
    empreinte.Ajouter(QByteArrayView(reinterpret_cast<const char*>(valeurs.utf16()), valeurs.size() * qsizetype(sizeof(char16_t))));
    const QByteArray resultat = empreinte.Resultat();
    TEmpreinteLigne ligne;
    std::memcpy(ligne.data(), resultat.constData(), ligne.size());
    return ligne;
}

QString TexteEmpreinte(const TEmpreinteLigne& Empreinte)
{
    return QString::fromLatin1(QByteArray(Empreinte.data(), qsizetype(Empreinte.size())).toHex());
}

std::vector<TEmpreinteLigne> EmpreintesLignes(const QList<QByteArrayView>& Lignes)
{
    std::vector<TEmpreinteLigne> empreintes(std::size_t(Lignes.size()));
    for (qsizetype i = 0; i < Lignes.size(); ++i)
        // Decoded as the import decodes it, so that both make the same identity.
        if (EstLigneEcriture(Lignes[i])) empreintes[std::size_t(i)] = EmpreinteLigne(CodePage::DecoderAnsi(Lignes[i]));
    return empreintes;
}

TLignesImportees::TLignesImportees(TZUBDataBase& Base, const QString& CodeDossier)
{
    try {
        auto lignes = ZUBBdd::CreerRequete(
            Base, QStringLiteral("SELECT LE_IMPORT FROM LIGNE_ECRITURE WHERE LE_IMPORT IS NOT NULL AND LE_IMPORT <> ''"), true);
        for (lignes->First(); !lignes->Eof(); lignes->Next()) {
            const QByteArray texte = QByteArray::fromHex(lignes->Fields(0).AsString().toLatin1());
            // A text that is no identity (a value a program other than the import wrote) stands for none.
            if (texte.size() != qsizetype(TEmpreinteLigne().size())) continue;
            TEmpreinteLigne empreinte;
            std::memcpy(empreinte.data(), texte.constData(), empreinte.size());
            ++FNombres[empreinte];
        }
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
