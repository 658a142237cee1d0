// The payroll procedures over the variables in force: family questions, labels, franc/euro.
#include "U_Paie.h"

#include "D_BDDPaie.h"
#include "U_InfosVariables.h"
#include "U_PaieSQL.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBValSQL.h"

namespace {

} // namespace

QString TParamPaie::FamillesRubrique(int RubCode) const
{
    return ModuleInfosVariables().FamillesRubrique(RubCode);
}

bool TParamPaie::TypeRubrique(int RubCode, const QString& Familles) const
{
    return ModuleInfosVariables().RubriqueEstDansFamilles(RubCode, Familles);
}

QString TParamPaie::ListeRubriques(const QString& Familles) const
{
    return ModuleInfosVariables().ListeRubriquesFamilles(Familles);
}

// The single instance is built at the first call and shared by all callers.
TParamPaie& ParamPaie()
{
    static TParamPaie instance;
    return instance;
}

// The commons' label table holds one label per code and type.
QString LibelleDossierPaie(const QString& Base, QChar TypeLib, int CodeVar, bool& Trouve)
{
    const auto lignes = LireLignesPaie(Base, QStringLiteral("SELECT LIB_LIB FROM LIBELLE WHERE (LIB_TYPE = %1) AND (LIB_CODE = %2)")
                                                 .arg(ZUBValSQLJet::Texte(QString(TypeLib)), QString::number(CodeVar)));
    // Trouve separates a label that exists but is blank from no label at all; the returned text is
    // empty in both cases.
    Trouve = !lignes.empty();
    return Trouve ? TexteLigne(lignes.front(), QStringLiteral("LIB_LIB")) : QString();
}

QString LibelleEtablissementPaie(const QString& Base, const QString& EtaCode, QChar TypeLib, int CodeVar, bool& Trouve)
{
    // The establishment's own row is tried first, then the row with a blank or null ETA_CODE that
    // serves the dossier as a whole. For "002" that means two requests; for a blank EtaCode one is
    // enough, since it is already the general row.
    QStringList etablissements{EtaCode};
    if (!EtaCode.isEmpty()) etablissements << QString();
    for (const QString& etablissement : etablissements) {
        const auto lignes = LireLignesPaie(Base, QStringLiteral("SELECT LIB_LIB FROM LIBELLE WHERE %1 AND (LIB_TYPE = %2) AND (LIB_CODE = %3)")
                                                     .arg(EgalTextePaie(QStringLiteral("ETA_CODE"), etablissement),
                                                          ZUBValSQLJet::Texte(QString(TypeLib)), QString::number(CodeVar)));
        if (!lignes.empty()) {
            // The first row found ends the search even if its label is blank, so a blank label of
            // the establishment hides the general one.
            Trouve = true;
            return TexteLigne(lignes.front(), QStringLiteral("LIB_LIB"));
        }
    }
    Trouve = false;
    return QString();
}

// Same search order as for the labels: the establishment's line, then the general one. An empty
// result may mean no line or a line without a fund.
QString CaisseRubriqueDossier(const QString& Base, const QString& EtaCode, int RubCode)
{
    QStringList etablissements{EtaCode};
    if (!EtaCode.isEmpty()) etablissements << QString();
    for (const QString& etablissement : etablissements) {
        const auto lignes = LireLignesPaie(Base, QStringLiteral("SELECT TB_CODE FROM LIGNE_CAISSE WHERE %1 AND (RUB_CODE = %2)")
                                                     .arg(EgalTextePaie(QStringLiteral("ETA_CODE"), etablissement),
                                                          QString::number(RubCode)));
        if (!lignes.empty()) return TexteLigne(lignes.front(), QStringLiteral("TB_CODE"));
    }
    return QString();
}

// Looks from the most particular label to the most general: the open dossier, the commons' line
// for the fund used there, the commons' label table, and lastly the variable's own VarLib. Types
// other than 'B' stop at the dossier, and give an empty text when it is closed or set aside by
// SansDossier.
QString LibelleVariable(int CodeVar, QChar TypeLib, const QString& EtaCode, bool SansDossier)
{
    QString libelle;
    if (!SansDossier && DossierOuvert()) {
        bool trouve = false;
        libelle = LibelleEtablissementPaie(AliasDPaie, EtaCode, TypeLib, CodeVar, trouve);
        if (!trouve) {
            if (TypeLib != u'B') return QString();
            // The fund depends on the establishment, so it is found in the dossier before its
            // label is read in the commons. With no fund, EgalTextePaie looks for a line whose
            // TB_CODE is blank or null.
            const QString caisse = CaisseRubriqueDossier(AliasDPaie, EtaCode, CodeVar);
            libelle = LireTextePaie(AliasCPaie, QStringLiteral("SELECT PODC_LIB FROM LIGNE_CAISSE WHERE %1 AND (RUB_CODE = %2)")
                                               .arg(EgalTextePaie(QStringLiteral("TB_CODE"), caisse), QString::number(CodeVar)),
                                    QStringLiteral("PODC_LIB"));
        }
    }
    // A 'B' label that came back blank, even from an existing dossier row, goes on to the commons.
    if (!libelle.isEmpty() || TypeLib != u'B') return libelle;
    bool trouve = false;
    libelle = LibelleDossierPaie(AliasCPaie, TypeLib, CodeVar, trouve);
    // The test is on the row and not on the text: a blank label in the commons is returned as it
    // is, and VarLib serves when there is no row.
    return trouve ? libelle : ModuleInfosVariables().InfosRubrique(CodeVar).VarLib;
}

// The CFE line's three numbers, written on 3, 3 and 4 digits, mark the ten amounts.
void ConvertirMontantsRubrique(int RubCode, std::array<Currency, 10>& Montants, QChar Monnaie)
{
    // 9951 has its amounts marked by the CFE line of 9950.
    const int code = RubCode == 9951 ? 9950 : RubCode;
    const auto lignes = LireLignesPaie(ModuleInfosVariables().TrouverBDDRubrique(code),
                                       QStringLiteral("SELECT LR_R1, LR_R2, LR_R3 FROM LIGNE_RUBRIQUE WHERE (RUB_CODE = %1) AND "
                                                      "(LR_OPE = \"CFE\")").arg(code));
    // Without a CFE line no amount is marked, and Montants stays as received.
    if (lignes.empty()) return;
    const auto nombre = [&](const char* Champ) { return TexteLigne(lignes.front(), QString::fromLatin1(Champ)).trimmed().toInt(); };
    // The padding restores the leading zeros that a number loses. Values 10, 1 and 1000 give
    // "010", "001" and "1000", that is "0100011000", so the amounts at indexes 1, 5 and 6 are
    // converted.
    const QString marques = QString::number(nombre("LR_R1")).rightJustified(3, u'0')
                            + QString::number(nombre("LR_R2")).rightJustified(3, u'0')
                            + QString::number(nombre("LR_R3")).rightJustified(4, u'0');
    // Both bounds are needed: padding does not shorten a number that is too long, so the marks may
    // run past the ten amounts.
    for (int i = 0; i < 10 && i < marques.size(); ++i)
        if (marques.at(i) == u'1') Montants[i] = ConvertirEuroFranc(Monnaie, Now(), Montants[i]);
}
