// The domains of the payroll parameter update, each applied to the firm's payroll commons.
#include "U_MajPaie_Commande.h"

#include "CheminWindows.h"
#include "D_BDDPaie.h"
#include "EGestion.h"
#include "U_Paie.h"
#include "U_PaieSQL.h"
#include "U_UtilsGestion_InitBDD.h"
#include "U_ZUBBdd.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QDate>
#include <QRegularExpression>

namespace {

// An exception from the database passes through here. LignesRubrique (for its deletions) and
// LignesPlanPaie catch it and log it; the other domains let it go up to their caller.
void Executer(const QString& Requete)
{
    ZUBBdd::ExecuterSQL(AliasCPaie, Requete);
}

// The query has to name its count NB, the column read here.
int Compter(const QString& Base, const QString& Requete)
{
    return LireEntierPaie(Base, Requete, QStringLiteral("NB"));
}

// A rubric counts as existing when either base holds it; AliasCPaie is queried only when
// AliasCPaieMT has no match. Code that needs the firm's own rubric must query AliasCPaie directly,
// as LignesRubrique does.
bool RubriqueExiste(int RubCode)
{
    const QString requete = QStringLiteral("SELECT count(RUB_CODE) as NB FROM RUBRIQUE WHERE RUB_CODE=%1 ").arg(RubCode);
    return Compter(AliasCPaieMT, requete) > 0 || Compter(AliasCPaie, requete) > 0;
}

bool TypeBordereauExiste(const QString& TbCode)
{
    return Compter(AliasCPaie, QStringLiteral("SELECT count(TB_CODE) as NB FROM TYPE_BORDEREAU WHERE TB_CODE=%1 ")
                              .arg(TexteMaj(TbCode)))
           > 0;
}

// Creates the type when it is missing, with its code as the only column filled. A blank code is
// ignored, so callers can pass an optional field without testing it.
void CreerTypeBordereau(const QString& TbCode)
{
    if (TbCode.trimmed().isEmpty() || TypeBordereauExiste(TbCode.trimmed())) return;
    Executer(QStringLiteral("INSERT INTO TYPE_BORDEREAU(TB_CODE) VALUES(%1) ").arg(TexteMaj(TbCode.trimmed())));
}

QString Operateur(const QString& Numero)
{
    // The position in this list is the number used by the delivery, counted from 1: "1" is ADD,
    // "11" is "=", "20" is CFE. Inserting an entry anywhere but at the end would shift the meaning
    // of the numbers after it.
    static const QStringList operateurs{"ADD", "SOU", "DIV", "MUL", "CEN", "MIL", "TRA", "TRC", "MIN", "MAX",
                                        "=",   ">",   "<",   "N=",  "N>",  "N<",  "VAS", "SAI", "CUM", "CFE"};
    bool ok = false;
    const int n = Numero.trimmed().toInt(&ok);
    // A blank, non-numeric or out-of-range number gives an empty operator rather than an error, so
    // a rubric line may leave it out.
    return ok && n >= 1 && n <= operateurs.size() ? operateurs.at(n - 1) : QString();
}

QString Drapeau(const QString& Numero)
{
    // Numbered from 1 like the operators: "1" gives B, "4" gives V, "9" gives F, and "10" or a
    // blank gives an empty text.
    static const QString drapeaux = QStringLiteral("BCMVKSLEF");
    bool ok = false;
    const int n = Numero.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= drapeaux.size() ? QString(drapeaux.at(n - 1)) : QString();
}

// A blank gives 0 and 255 is accepted; 256 or -1 throws ERangeError, and a text that is not a
// number throws EConvertError from EntierMaj.
int Octet(const QString& Texte)
{
    const int valeur = EntierMaj(Texte);
    if (valeur < 0 || valeur > 255) throw ERangeError(QStringLiteral("Erreur de vérification d'étendue : %1").arg(valeur));
    return valeur;
}

// A date of validity in the locale's format; blank or invalid gives the zero date.
QString DateSerialTexte(const QString& Texte)
{
    // The pattern is fixed as day, month, year: "01/07/2011" becomes DATESERIAL(2011, 7, 1).
    // Passing the three numbers separately keeps Jet from swapping day and month, as it can with a
    // date literal.
    QDate date = QDate::fromString(Texte.trimmed(), QStringLiteral("dd/MM/yyyy"));
    // 30 December 1899 is day zero of Jet dates. A blank, or an impossible date such as
    // "31/02/2011", ends up as DATESERIAL(1899, 12, 30) and not as NULL.
    if (!date.isValid()) date = QDate(1899, 12, 30);
    return QStringLiteral("DATESERIAL(%1, %2, %3)").arg(QString::number(date.year()), QString::number(date.month()), QString::number(date.day()));
}

// An amount of a variable: nine digits read with Diviseur implied decimals' scale.
QString MontantVariable(bool Present, const QString& Texte, int Diviseur)
{
    // NULL records that the amount is absent, which differs from an amount that is present but
    // blank: that one is stored as zero.
    if (!Present) return QStringLiteral("NULL");
    const QString t = Texte.trimmed();
    Currency montant;
    // The digits go through an int, which holds any nine-digit number; above 2147483647 the
    // conversion throws. "12345" gives 12.345 with a divisor of 1000 and 1.2345 with 10000.
    if (!t.isEmpty()) montant = Currency(static_cast<long long>(EntierMaj(t)));
    if (montant != Currency()) montant = montant / Diviseur;
    return ZUBValSQLJet::Monnaie(montant);
}

} // namespace

QString TSousChamps::Suivant()
{
    // Reading consumes the text, so the order of the calls is the order of the fields. "A!!B"
    // yields "A", an empty text, "B", and then empty texts for as long as it is called.
    const qsizetype fin = FReste.indexOf(u'!');
    if (fin < 0) {
        // The last field may lack its "!". What remains is returned whole and FReste is emptied,
        // otherwise the next call would return the same field again.
        const QString dernier = FReste;
        FReste.clear();
        return dernier;
    }
    const QString champ = FReste.left(fin);
    FReste.remove(0, fin + 1);
    return champ;
}

int EntierMaj(const QString& Texte, bool BlancVautZero)
{
    const QString t = Texte.trimmed();
    // With BlancVautZero false a blank goes on to toInt, which refuses it, so it throws like any
    // other bad text. Callers use this for a key where a silent 0 would designate the wrong
    // rubric.
    if (t.isEmpty() && BlancVautZero) return 0;
    bool ok = false;
    const int valeur = t.toInt(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(t));
    return valeur;
}

QString TexteMaj(const QString& Valeur)
{
    return ZUBValSQLJet::Texte(Valeur);
}

// ---- rubric lines (RUB)

void TMajPaie::LignesRubrique(const TypeMajPaie& M)
{
    const int rubrique = EntierMaj(M.Cle);
    // A blank Options gives order 0, which for ASUP means the whole rubric rather than one line.
    const int ordre = EntierMaj(M.Options);
    TSousChamps v(M.Valeur);
    // The statements follow the layout of the value: note, operator, then three groups of flag,
    // number and byte. They must stay separate and in this order, since each call moves the reader
    // on. They run before the command is examined, so a malformed number also stops a deletion,
    // outside the try below.
    const QString note = v.Suivant();
    const QString ope = Operateur(v.Suivant());
    const QString f1 = Drapeau(v.Suivant());
    const int r1 = EntierMaj(v.Suivant());
    const int e1 = Octet(v.Suivant());
    const QString f2 = Drapeau(v.Suivant());
    const int r2 = EntierMaj(v.Suivant());
    const int e2 = Octet(v.Suivant());
    const QString f3 = Drapeau(v.Suivant());
    const int r3 = EntierMaj(v.Suivant());
    const int e3 = Octet(v.Suivant());
    if (M.Commande == QLatin1String("AJOU")) {
        // The rubric must be in the firm's base itself, where the line is inserted; finding it in
        // AliasCPaieMT would not be enough.
        if (Compter(AliasCPaie, QStringLiteral("SELECT COUNT(RUB_CODE) As NB FROM RUBRIQUE WHERE (RUB_CODE = %1) ").arg(rubrique)) <= 0)
            return;
        // A line already present at this order is kept as the firm has it, and nothing is
        // reported.
        if (Compter(AliasCPaie, QStringLiteral("SELECT COUNT(LR_ORDRE) As NB FROM LIGNE_RUBRIQUE WHERE (RUB_CODE = %1) AND "
                                          "(LR_ORDRE = %2) ")
                               .arg(QString::number(rubrique), QString::number(ordre)))
            > 0)
            return;
        // The values go in through a single arg call, which replaces the markers in one pass. With
        // chained calls, a note containing "%2" would be taken for a marker and filled with a
        // later value.
        Executer(QStringLiteral("INSERT INTO LIGNE_RUBRIQUE (LR_OPE, LR_F1, LR_R1, LR_E1, LR_F2, LR_R2, LR_E2, LR_F3, LR_R3, "
                                "LR_E3, LR_ORDRE, LR_NOTE, RUB_CODE) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, "
                                "%12, %13)")
                     .arg(TexteMaj(ope), TexteMaj(f1), QString::number(r1), QString::number(e1), TexteMaj(f2),
                          QString::number(r2), QString::number(e2), TexteMaj(f3), QString::number(r3),
                          QString::number(e3), QString::number(ordre), TexteMaj(note), QString::number(rubrique)));
        R->Rubrique << QStringLiteral(" - Rubrique %1: Ajout de la ligne %2.").arg(QString::number(rubrique), QString::number(ordre));
    } else if (M.Commande == QLatin1String("ASUP")) {
        // A deletion that fails is left out of the report and of the update.
        try {
            if (ordre != 0) {
                Executer(QStringLiteral("DELETE * FROM LIGNE_RUBRIQUE WHERE (RUB_CODE = %1) AND (LR_ORDRE = %2) ")
                             .arg(QString::number(rubrique), QString::number(ordre)));
                R->Rubrique << QStringLiteral(" - Rubrique %1: Suppression de la ligne %2").arg(QString::number(rubrique), QString::number(ordre));
            } else {
                // Once the rubric has left this table, SuppressionsRubrique can clear its
                // parameters, labels, fund lines and plan lines; it does nothing while the rubric
                // is still here.
                Executer(QStringLiteral("DELETE * FROM RUBRIQUE WHERE (RUB_CODE = %1) ").arg(rubrique));
                R->Rubrique << QStringLiteral(" - Rubrique %1: Suppression de la rubrique.").arg(rubrique);
            }
        } catch (const Exception& e) {
            ZUBLog::Ecrire(QStringLiteral("TMajPaie.LignesRubrique"), e.Message());
        }
    }
}

// ---- payroll-plan lines (PLP)

void TMajPaie::LignesPlanPaie(const TypeMajPaie& M)
{
    // A payroll-plan command that cannot be applied is skipped.
    try {
        if (M.Options.trimmed().isEmpty()) return;
        bool ok = false;
        const QString options = M.Options.trimmed();
        // The number itself is not used; the call only checks that Options is numeric. A command
        // with other text there is dropped without a log entry.
        options.toInt(&ok);
        if (!ok || M.Commande != QLatin1String("AJOU")) return;
        // The value starts with the rubric number on four characters: "4510!..." gives 4510. The
        // same field is stepped over later, when the value is read field by field.
        const int rubrique = EntierMaj(M.Valeur.left(4));
        if (!RubriqueExiste(rubrique)) return;
        QString plan = M.Cle;
        // A key beginning with "*" stands for all the plans; an empty plan is how the code below
        // recognises that case.
        if (plan.startsWith(u'*')) plan.clear();
        QStringList cibles;
        // "0000" means that no condition is set on the plan. The comparison is on the text, so the
        // four zeros are required.
        if (options == QLatin1String("0000")) {
            if (plan.isEmpty())
                cibles = LireColonnePaie(AliasCPaie, QStringLiteral("SELECT PP_CODE FROM PLAN_PAIE ORDER BY PP_CODE"),
                                         QStringLiteral("PP_CODE"));
            else if (ZUBBdd::ExisteValeur(AliasCPaie, QStringLiteral("PLAN_PAIE"), QStringLiteral("PP_CODE"), plan))
                cibles << plan;
        } else {
            // Any other number is a rubric the plan must already contain. With plans A and B both
            // considered and only B holding rubric 4510, Options "4510" leaves B as the sole
            // target.
            const int tenue = EntierMaj(options);
            const QStringList plans =
                plan.isEmpty() ? LireColonnePaie(AliasCPaie, QStringLiteral("SELECT PP_CODE FROM PLAN_PAIE ORDER BY PP_CODE"),
                                                 QStringLiteral("PP_CODE"))
                               : (ZUBBdd::ExisteValeur(AliasCPaie, QStringLiteral("PLAN_PAIE"), QStringLiteral("PP_CODE"), plan)
                                      ? QStringList{plan}
                                      : QStringList{});
            for (const QString& p : plans)
                if (Compter(AliasCPaie, QStringLiteral("SELECT Count(RUB_CODE) as NB FROM LIGNE_PLAN_PAIE WHERE ((PP_CODE=%1) and "
                                                  "(RUB_CODE=%2)) ")
                                       .arg(TexteMaj(p), QString::number(tenue)))
                    > 0)
                    cibles << p;
        }
        for (const QString& p : cibles) {
            // A new reader is needed for each plan because reading uses up the value; one shared
            // reader would give empty fields from the second plan on.
            TSousChamps v(M.Valeur);
            v.Suivant();
            const QString libelle = v.Suivant();
            v.Suivant();
            // Declarators separated by commas are initialised from left to right, so this list is
            // also the order of the fields in the value.
            const QString tb = v.Suivant(), ld = v.Suivant(), salDeb = v.Suivant(), salCre = v.Suivant(),
                          patDeb = v.Suivant(), patCre = v.Suivant(), codeSpec = v.Suivant(), codeQual = v.Suivant(),
                          debut = v.Suivant(), fin = v.Suivant();
            // The slip type is part of the test: the same rubric may appear several times in a
            // plan under different TB_CODE values, but not twice under the same one.
            if (Compter(AliasCPaie, QStringLiteral("SELECT Count(RUB_CODE) as NB FROM LIGNE_PLAN_PAIE WHERE ((PP_CODE=%1) and "
                                              "(TB_CODE = %2) and (RUB_CODE=%3)) ")
                                   .arg(TexteMaj(p), TexteMaj(tb), QString::number(rubrique)))
                > 0)
                continue;
            // LPP_NAT_ASS and LPP_CODE_ORG are inserted as empty texts, not taken from the value.
            // Blank validity dates are stored as the zero date.
            Executer(QStringLiteral("INSERT INTO LIGNE_PLAN_PAIE(LPP_CPT_SAL_DEB, LPP_CPT_SAL_CRE, LPP_CPT_PAT_DEB, "
                                    "LPP_CPT_PAT_CRE, LPP_NAT_ASS, LPP_CODE_ORG, TB_CODE, LD_CODE, PP_CODE, RUB_CODE, "
                                    "LPP_CODE_SPEC, LPP_CODE_QUAL, LPP_PER_DEB_VAL, LPP_PER_FIN_VAL) VALUES (%1, %2, %3, "
                                    "%4, \"\", \"\", %5, %6, %7, %8, %9, %10, %11, %12)")
                         .arg(TexteMaj(salDeb), TexteMaj(salCre), TexteMaj(patDeb), TexteMaj(patCre), TexteMaj(tb),
                              TexteMaj(ld), TexteMaj(p), QString::number(rubrique), TexteMaj(codeSpec), TexteMaj(codeQual),
                              DateSerialTexte(debut), DateSerialTexte(fin)));
            R->PlanPaie << QStringLiteral(" - Plan de paie: %1. Ajout de la rubrique %2 %3 %4")
                               .arg(p, QString::number(rubrique), tb, libelle);
        }
    } catch (const Exception& e) {
        // The try surrounds the whole loop: a failure on one plan also leaves out the plans that
        // follow it in the list.
        ZUBLog::Ecrire(QStringLiteral("TMajPaie.LignesPlanPaie"), e.Message());
    }
}

// ---- accounting-entry and DUCS parameters (POD)

namespace {

// The parameters of one rubric as read from a command. RubCode stays at -1 when the key could not
// be read, which no valid parameter set uses.
struct TParamODDucs {
    int RubCode = -1;
    QString SalDeb, SalCre, ChgDeb, ChgCre, IcpDeb, IcpCre, Exclure, NatAss, CodeOrg, TbCode, LdCode, CodeSpec, CodeQual;

    // Exclure is not examined because it holds a boolean text, for which being empty is not the
    // test; the caller looks at it separately.
    bool TextesVides() const
    {
        for (const QString* t : {&SalDeb, &SalCre, &ChgDeb, &ChgCre, &IcpDeb, &IcpCre, &NatAss, &CodeOrg, &TbCode,
                                 &LdCode, &CodeSpec, &CodeQual})
            if (!t->isEmpty()) return false;
        return true;
    }
};

TParamODDucs LireParamODDucs(const TypeMajPaie& M)
{
    TParamODDucs p;
    try {
        // A blank key is refused here instead of becoming 0, and the catch below then returns the
        // default record with RubCode -1.
        p.RubCode = EntierMaj(M.Cle, false);
        TSousChamps v(M.Valeur);
        const auto suivant = [&] { return v.Suivant().trimmed(); };
        p.SalDeb = suivant();
        p.SalCre = suivant();
        p.ChgDeb = suivant();
        p.ChgCre = suivant();
        // Two fields are stepped over to stay aligned with the layout. IcpDeb and IcpCre are not
        // read from the value at all: they stay empty, except when an AMOD copies them from the
        // firm's row.
        suivant();
        suivant();
        p.TbCode = suivant();
        p.LdCode = suivant();
        p.CodeSpec = suivant();
        p.CodeQual = suivant();
        p.Exclure = suivant();
        if (p.Exclure.isEmpty()) p.Exclure = QStringLiteral("False");
        p.CodeOrg = suivant();
        p.NatAss = suivant();
    } catch (const EConvertError&) {
        p = TParamODDucs();
    }
    return p;
}

QString BooleenTexte(const QString& Texte)
{
    return ZUBValSQLJet::Booleen(BooleenPaie(Texte));
}

} // namespace

void TMajPaie::ParamODDucs(const TypeMajPaie& M)
{
    TParamODDucs p = LireParamODDucs(M);
    // The lambda refers to p itself, so it writes the values p holds when it is called. The slip
    // type is created first, so that the new row does not name a type absent from TYPE_BORDEREAU.
    const auto inserer = [&] {
        CreerTypeBordereau(p.TbCode);
        Executer(QStringLiteral("INSERT INTO PARAM_OD_DUCS(RUB_CODE, POD_SAL_DEB, POD_SAL_CRE, POD_CHG_DEB, POD_CHG_CRE, "
                                "POD_ICP_DEB, POD_ICP_CRE, POD_EXCLURE, POD_NAT_ASS, POD_CODE_ORG, TB_CODE, LD_CODE, "
                                "POD_CODE_SPEC, POD_CODE_QUAL) VALUES(%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, "
                                "%13, %14 )")
                     .arg(QString::number(p.RubCode), TexteMaj(p.SalDeb), TexteMaj(p.SalCre), TexteMaj(p.ChgDeb),
                          TexteMaj(p.ChgCre), TexteMaj(p.IcpDeb), TexteMaj(p.IcpCre), BooleenTexte(p.Exclure),
                          TexteMaj(p.NatAss), TexteMaj(p.CodeOrg), TexteMaj(p.TbCode), TexteMaj(p.LdCode),
                          TexteMaj(p.CodeSpec), TexteMaj(p.CodeQual)));
        R->ParamODDucs << QStringLiteral("  - Ajout du paramètrage OD et DUCS pour la rubrique %1.").arg(p.RubCode);
    };
    const auto supprimer = [&] {
        Executer(QStringLiteral("DELETE FROM PARAM_OD_DUCS WHERE (RUB_CODE=%1) ").arg(p.RubCode));
        R->ParamODDucs << QStringLiteral("  - Suppression du paramètrage OD DUCS pour la rubrique %1.").arg(p.RubCode);
    };
    // The firm's row is looked up before the command is examined: AJOU needs to know whether it
    // exists, and AMOD also takes its accounts from it.
    const auto existante = ZUBBdd::CreerRequete(
        AliasCPaie,
        QStringLiteral("SELECT  POD_SAL_DEB, POD_SAL_CRE, POD_CHG_DEB, POD_CHG_CRE, POD_ICP_DEB, POD_ICP_CRE FROM "
                       "PARAM_OD_DUCS WHERE (RUB_CODE = %1)")
            .arg(p.RubCode),
        true);
    existante->First();
    const bool existe = !existante->Eof();
    if (M.Commande == QLatin1String("AJOU")) {
        const bool vide = p.RubCode <= 0 || (p.TextesVides() && p.Exclure == QLatin1String("FALSE"));
        if (RubriqueExiste(p.RubCode) && !vide && !existe) inserer();
    } else if (M.Commande == QLatin1String("AMOD")) {
        if (existe) {
            // The accounts the firm filled are kept.
            const QList<std::pair<const char*, QString*>> comptes{{"POD_SAL_DEB", &p.SalDeb}, {"POD_SAL_CRE", &p.SalCre},
                                                                  {"POD_CHG_DEB", &p.ChgDeb}, {"POD_CHG_CRE", &p.ChgCre},
                                                                  {"POD_ICP_DEB", &p.IcpDeb}, {"POD_ICP_CRE", &p.IcpCre}};
            for (const auto& [champ, valeur] : comptes) {
                // An account the firm left empty takes the delivered one; a filled one wins. With
                // "641" at the firm and "645" delivered, the update writes "641" back. The
                // pointers in the list lead to the fields of p, which the UPDATE then uses.
                const QString sien = existante->FieldByName(QLatin1String(champ)).AsString();
                if (!sien.isEmpty()) *valeur = sien;
            }
            // Unlike an insertion, an update does not create the slip type: with a non-empty code
            // unknown to the firm the row is left as it is and nothing is reported.
            if (p.TbCode.isEmpty() || TypeBordereauExiste(p.TbCode)) {
                Executer(QStringLiteral("UPDATE PARAM_OD_DUCS SET LD_CODE = %1, TB_CODE = %2, POD_CODE_SPEC = %3, "
                                        "POD_CODE_QUAL = %4, POD_EXCLURE = %5, POD_NAT_ASS = %6, POD_CODE_ORG = %7,  "
                                        "POD_SAL_DEB = %8, POD_SAL_CRE = %9, POD_CHG_DEB = %10, POD_CHG_CRE = %11, "
                                        "POD_ICP_DEB = %12, POD_ICP_CRE  = %13 WHERE (RUB_CODE = %14) ")
                             .arg(TexteMaj(p.LdCode), TexteMaj(p.TbCode), TexteMaj(p.CodeSpec), TexteMaj(p.CodeQual),
                                  BooleenTexte(p.Exclure), TexteMaj(p.NatAss), TexteMaj(p.CodeOrg), TexteMaj(p.SalDeb),
                                  TexteMaj(p.SalCre), TexteMaj(p.ChgDeb), TexteMaj(p.ChgCre), TexteMaj(p.IcpDeb),
                                  TexteMaj(p.IcpCre), QString::number(p.RubCode)));
                R->ParamODDucs << QStringLiteral("  - Modification du paramètrage OD DUCS pour la rubrique %1.").arg(p.RubCode);
            }
        } else {
            // A modification of a rubric that has no parameters yet becomes an insertion.
            inserer();
        }
        if (p.LdCode.isEmpty()) {
            // The row is read again because p does not tell what is stored: the update may just
            // have been skipped, and a written row mixes delivered values with the firm's
            // accounts.
            const auto ligne = ZUBBdd::CreerRequete(
                AliasCPaie,
                QStringLiteral("SELECT POD_SAL_DEB, POD_SAL_CRE, POD_CHG_DEB, POD_CHG_CRE, POD_ICP_DEB, POD_ICP_CRE, "
                               "POD_EXCLURE, POD_NAT_ASS, POD_CODE_ORG, TB_CODE, LD_CODE, POD_CODE_SPEC, POD_CODE_QUAL FROM "
                               "PARAM_OD_DUCS WHERE (RUB_CODE=%1) ")
                    .arg(p.RubCode),
                true);
            ligne->First();
            bool vide = ligne->Eof();
            if (!vide) {
                // The row is removed only if it excludes nothing and its twelve texts are empty.
                // An exclusion alone is information worth a row, so it starts the test as not
                // empty.
                vide = !BooleenPaie(ligne->FieldByName(QStringLiteral("POD_EXCLURE")).AsString());
                for (const char* champ : {"POD_SAL_DEB", "POD_SAL_CRE", "POD_CHG_DEB", "POD_CHG_CRE", "POD_ICP_DEB",
                                          "POD_ICP_CRE", "POD_NAT_ASS", "POD_CODE_ORG", "TB_CODE", "LD_CODE",
                                          "POD_CODE_SPEC", "POD_CODE_QUAL"})
                    vide = vide && ligne->FieldByName(QLatin1String(champ)).AsString().isEmpty();
            }
            if (vide) supprimer();
        }
    } else if (M.Commande == QLatin1String("ASUP")) {
        supprimer();
    }
}

// ---- labels (LIB) and DUCS labels (LOD)

void TMajPaie::Libelles(const TypeMajPaie& M)
{
    const int code = EntierMaj(M.Cle);
    const QString libelle = TSousChamps(M.Valeur).Suivant();
    // The labels handled here are those of type "B", the same type Variables reads; a label of
    // another type with this code does not count as existing.
    const bool existe = Compter(AliasCPaie, QStringLiteral("SELECT COUNT(LIB_CODE) As NB FROM LIBELLE WHERE ((LIB_TYPE=\"B\") "
                                                      "AND (LIB_CODE=%1)) ")
                                           .arg(code))
                        > 0;
    if (M.Commande == QLatin1String("AJOU")) {
        // An addition needs a rubric known to one of the two bases, and leaves a label the firm
        // already has unchanged.
        if (!RubriqueExiste(code) || existe) return;
        Executer(QStringLiteral("INSERT INTO LIBELLE (LIB_TYPE, LIB_CODE, LIB_LIB) VALUES(\"B\", %1, %2) ")
                     .arg(QString::number(code), TexteMaj(libelle)));
        R->Libelle << QStringLiteral("  - Ajout du libellé: %1 %2.").arg(QString::number(code), libelle);
    } else if (M.Commande == QLatin1String("AMOD")) {
        // A modification does not create a missing label, unlike AMOD in ParamODDucs and
        // Variables.
        if (!existe) return;
        Executer(QStringLiteral("UPDATE LIBELLE SET LIB_LIB=%1 WHERE ((LIB_TYPE=\"B\") AND (LIB_CODE=%2))")
                     .arg(TexteMaj(libelle), QString::number(code)));
        R->Libelle << QStringLiteral("  - Modification du libellé : %1.").arg(code);
    } else if (M.Commande == QLatin1String("ASUP")) {
        Executer(QStringLiteral("DELETE FROM LIBELLE WHERE ((LIB_TYPE=\"B\") AND (LIB_CODE=%1)) ").arg(code));
        R->Libelle << QStringLiteral("  - Suppression du libellé : %1.").arg(code);
    }
}

void TMajPaie::LibellesDucs(const TypeMajPaie& M)
{
    TSousChamps v(M.Valeur);
    const QString tb = v.Suivant(), ld = v.Suivant(), libelle = v.Suivant();
    QString format;
    bool plafond = false, deplafond = false;
    // The format and the two flags are optional. A value that ends after the label leaves the
    // format empty and both flags false; otherwise a flag is true only for the exact text "TRUE".
    if (!v.Vide()) {
        format = v.Suivant();
        plafond = v.Suivant() == QLatin1String("TRUE");
        deplafond = v.Suivant() == QLatin1String("TRUE");
    }
    if (M.Commande == QLatin1String("AJOU")) {
        // The pair TB_CODE and LD_CODE identifies a label. If it is present, the command ends
        // before CreerTypeBordereau, so no type is created for nothing.
        if (Compter(AliasCPaie, QStringLiteral("SELECT COUNT(TB_CODE) as NB FROM LIBELLE_DUCS WHERE ((TB_CODE=%1) AND "
                                          "(LD_CODE=%2)) ")
                               .arg(TexteMaj(tb), TexteMaj(ld)))
            > 0)
            return;
        CreerTypeBordereau(tb);
        Executer(QStringLiteral("INSERT INTO LIBELLE_DUCS (TB_CODE, LD_CODE, LD_LIB, LD_FORMAT, LD_PLAF, LD_DEPLAF) "
                                "VALUES(%1, %2, %3, %4, %5, %6) ")
                     .arg(TexteMaj(tb), TexteMaj(ld), TexteMaj(libelle), TexteMaj(format), ZUBValSQLJet::Booleen(plafond),
                          ZUBValSQLJet::Booleen(deplafond)));
        R->LibelleDucs << QStringLiteral("  - Ajout du libellé DUCS: %1 %2 %3.").arg(tb, ld, libelle);
    } else if (M.Commande == QLatin1String("ASUP")) {
        Executer(QStringLiteral("DELETE FROM LIBELLE_DUCS WHERE ((TB_CODE=%1) AND (LD_CODE=%2)) ").arg(TexteMaj(tb), TexteMaj(ld)));
        R->LibelleDucs << QStringLiteral("  - Suppression du libellé DUCS: %1 %2.").arg(tb, ld);
    }
}

// ---- variables (VAR)

void TMajPaie::Variables(const TypeMajPaie& M)
{
    const int code = EntierMaj(M.Cle);
    // A leading "$" means four decimals instead of three: 12345 stands for 1.2345 with it and
    // 12.345 without. It is tested on the raw value because the sign is removed from the nature
    // just below.
    const int diviseur = M.Valeur.startsWith(u'$') ? 10000 : 1000;
    TSousChamps v(M.Valeur);
    const QString nature = v.Suivant().remove(u'$');
    v.Suivant();
    QStringList montants;
    for (int i = 0; i < 6; ++i) {
        // Six pairs of presence flag and amount, in the order base, rate, amount for the employee
        // and then for the employer. The flag needs its own statement, as C++ does not fix the
        // order in which arguments are evaluated. The amount is read even when the flag is not
        // "1", which keeps the following fields aligned.
        const bool present = v.Suivant() == QLatin1String("1");
        montants << MontantVariable(present, v.Suivant(), diviseur);
    }
    const bool crds = v.Suivant() == QLatin1String("O");
    const bool tcpp = v.Suivant() == QLatin1String("O");
    v.Suivant();
    const int mois = EntierMaj(v.Suivant());
    const int annee = EntierMaj(v.Suivant());
    // The label is not part of the value; it is copied from LIBELLE at this moment. A label
    // changed by the same update has to be applied before the variable to be picked up.
    const QString libelle =
        LireTextePaie(AliasCPaie, QStringLiteral("SELECT LIB_LIB FROM LIBELLE WHERE ((LIB_CODE = %1) AND (LIB_TYPE = \"B\"))").arg(code),
                      QStringLiteral("LIB_LIB"))
            .trimmed();
    // Code, year and month identify a variable. The count and the deletion share this condition,
    // so they cannot target different rows.
    const QString cle = QStringLiteral("(VAR_CODE = %1) AND (VAR_ANNEE = %2) AND (VAR_MOIS = %3) ").arg(QString::number(code), QString::number(annee), QString::number(mois));
    const QString rapport = QStringLiteral("%1 - %2 au %3/%4.")
                                .arg(QString::number(code), libelle, QString::number(mois), QString::number(annee));
    const auto supprimer = [&] {
        Executer(QStringLiteral("DELETE * FROM VARIABLE WHERE ") + cle);
        R->Variable << QStringLiteral("  - Suppression de la variable : ") + rapport;
    };
    const auto ajouter = [&] {
        // An existing variable for the same month is kept, and nothing is reported.
        if (Compter(AliasCPaie, QStringLiteral("SELECT COUNT(VAR_CODE) AS NB FROM VARIABLE WHERE ") + cle) > 0) return;
        Executer(QStringLiteral("INSERT INTO VARIABLE (VAR_CODE, VAR_ANNEE, VAR_MOIS, VAR_NAT, VAR_LIB, VAR_CRDS, VAR_TCPP, "
                                "VAR_BASE_SAL, VAR_TX_SAL, VAR_MT_SAL, VAR_BASE_PAT, VAR_TX_PAT, VAR_MT_PAT) VALUES (%1, %2, "
                                "%3, %4, %5, %6, %7, %8, %9, %10, %11 ,%12, %13)")
                     .arg(QString::number(code), QString::number(annee), QString::number(mois), TexteMaj(nature),
                          TexteMaj(libelle), ZUBValSQLJet::Booleen(crds), ZUBValSQLJet::Booleen(tcpp), montants.at(0),
                          montants.at(1), montants.at(2), montants.at(3), montants.at(4), montants.at(5)));
        R->Variable << QStringLiteral("  - Ajout de la variable : ") + rapport;
    };
    if (M.Commande == QLatin1String("AJOU")) {
        ajouter();
    } else if (M.Commande == QLatin1String("ASUP")) {
        supprimer();
    } else if (M.Commande == QLatin1String("AMOD")) {
        // The deletion must come first, or ajouter would find the old row and do nothing. A
        // missing variable is thus created, and the report shows a deletion followed by an
        // addition. Columns the INSERT does not name are not carried over from the old row.
        supprimer();
        ajouter();
    }
}

// ---- data files (FIC), rubric removals (SRU), fund lines (CAI)

namespace {

// A delivered data file lies in the Base folder: a name that is absolute, names a drive or climbs
// out with ".." is refused, whatever the delivery holds.
bool NomDansBase(const QString& Nom)
{
    static const QRegularExpression lecteur(QStringLiteral("^[A-Za-z]:"));
    // The drive pattern needs no separator after the colon, so "C:x.gri" is refused as well as
    // "C:\x.gri". An empty name is refused too.
    if (Nom.isEmpty() || Nom.startsWith(u'\\') || Nom.startsWith(u'/') || lecteur.match(Nom).hasMatch()) return false;
    static const QRegularExpression separateurs(QStringLiteral("[\\\\/]"));
    // Both separators split the name, and ".." counts only as a whole part: "sub\..\x.gri" is
    // refused while "a..b.gri" is accepted.
    return !Nom.split(separateurs).contains(QStringLiteral(".."));
}

} // namespace

void TMajPaie::FichiersDonnees(const TypeMajPaie& M)
{
    const QString nom = M.Valeur;
    // The check comes before the path is built; a refused name is reported on two lines and no
    // import is attempted.
    if (!NomDansBase(nom)) {
        R->FicDonnees << QStringLiteral("Importation du fichier %1 non effectuée.").arg(nom)
                      << QStringLiteral("Le fichier %1 n'est pas dans le dossier Base.").arg(nom);
        return;
    }
    const QString fichier = CheminWindows::Joindre(RepertoireBase(), nom);
    QStringList lignes;
    bool fait = false;
    // The ending chooses the importer. Any other ending leaves fait false, so the file is reported
    // as not imported. The lines filled in by the importer follow the result in the report.
    if (nom.endsWith(QLatin1String(".gri"))) fait = ImporterFichierGrilles(fichier, lignes, false);
    else if (nom.endsWith(QLatin1String(".cai"))) fait = ImporterFichierCaisses(fichier, lignes, AliasCPaie);
    R->FicDonnees << (fait ? QStringLiteral("Importation du fichier %1 effectuée.").arg(nom)
                           : QStringLiteral("Importation du fichier %1 non effectuée.").arg(nom))
                  << lignes;
}

void TMajPaie::SuppressionsRubrique(const TypeMajPaie& M)
{
    if (M.Commande != QLatin1String("ASUP")) return;
    // A blank key throws here; read as 0 it would lead to deleting whatever is stored under rubric
    // 0.
    const QString code = QString::number(EntierMaj(M.Cle, false));
    // The clean-up applies to a rubric already gone from the firm's base. The command that deletes
    // it in LignesRubrique must therefore have been applied before this one.
    if (ZUBBdd::CompterNbEnregRequete(AliasCPaie, QStringLiteral("SELECT RUB_CODE FROM RUBRIQUE WHERE (RUB_CODE = %1)").arg(code)) > 0)
        return;
    Executer(QStringLiteral("DELETE * FROM PARAM_OD_DUCS WHERE (RUB_CODE = %1)").arg(code));
    Executer(QStringLiteral("DELETE * FROM LIGNE_CAISSE WHERE (RUB_CODE = %1)").arg(code));
    Executer(QStringLiteral("DELETE * FROM LIBELLE WHERE (LIB_CODE = %1)").arg(code));
    // The plan lines are counted before they are deleted, because only a rubric that was still
    // used in a plan goes into the report list.
    if (ZUBBdd::CompterNbEnregRequete(AliasCPaie, QStringLiteral("SELECT * FROM LIGNE_PLAN_PAIE WHERE (RUB_CODE = %1)").arg(code)) > 0) {
        Executer(QStringLiteral("DELETE * FROM LIGNE_PLAN_PAIE WHERE (RUB_CODE = %1)").arg(code));
        R->SuppRubrique << code;
    }
}

void TMajPaie::LignesCaisse(const TypeMajPaie& M)
{
    const int rubrique = EntierMaj(M.Cle);
    // Options holds the fund type, "!", then the line code. The code is everything that remains,
    // so "A!12" gives type "A" and line "12", and a "!" inside the line code would be kept.
    TSousChamps options(M.Options);
    const QString type = options.Suivant();
    const QString ld = options.Reste();
    const QString cle = QStringLiteral("(TB_CODE = %1) AND (LD_CODE = %2) AND (RUB_CODE = %3)")
                            .arg(TexteMaj(type), TexteMaj(ld), QString::number(rubrique));
    const bool existe = ZUBBdd::CompterNbEnregRequete(AliasCPaie, QStringLiteral("SELECT * FROM LIGNE_CAISSE WHERE ") + cle) > 0;
    if (M.Commande == QLatin1String("ASUP")) {
        if (!existe) return;
        // The fund's variable for this rubric goes before the line itself; VARC_CODE is compared
        // with the rubric number.
        Executer(QStringLiteral("DELETE * FROM VAR_CAISSE WHERE (TB_CODE = %1) AND (VARC_CODE = %2)")
                     .arg(TexteMaj(type), QString::number(rubrique)));
        Executer(QStringLiteral("DELETE * FROM LIGNE_CAISSE WHERE ") + cle);
        R->LigneCaisse << QStringLiteral("Rubrique %1 supprimée de la ligne \"%2\" de la caisse \"%3\"")
                              .arg(QString::number(rubrique), ld, type);
        // A deletion ends before the value is read, so it works with an empty or incomplete one.
        return;
    }
    TSousChamps v(M.Valeur);
    QStringList c;
    // The loop puts exactly eleven texts in the list, empty ones past the end of the value, so the
    // accesses up to c.at(10) below stay in range. The twelfth field is the version, 0 when blank.
    for (int i = 0; i < 11; ++i) c << v.Suivant().trimmed();
    const int version = EntierMaj(v.Suivant());
    // An addition of an existing line and a modification of a missing one both do nothing, without
    // a report entry.
    if (M.Commande == QLatin1String("AJOU") && !existe) {
        Executer(QStringLiteral("INSERT INTO LIGNE_CAISSE(TB_CODE, LD_CODE, RUB_CODE, PODC_SAL_DEB, PODC_SAL_CRE, "
                                "PODC_CHG_DEB, PODC_CHG_CRE, PODC_EXCLURE, PODC_NAT_ASS, PODC_CODE_ORG, PODC_CODE_INST, "
                                "PODC_CODE_SPEC, PODC_CODE_QUAL, PODC_LIB, PODC_VERSION_CAISSE) VALUES(%1, %2, %3, %4, %5, "
                                "%6, %7, %8, %9, %10, %11, %12, %13, %14, %15)")
                     .arg(TexteMaj(type), TexteMaj(ld), QString::number(rubrique), TexteMaj(c.at(0)), TexteMaj(c.at(1)),
                          TexteMaj(c.at(2)), TexteMaj(c.at(3)), BooleenTexte(c.at(4)), TexteMaj(c.at(5)), TexteMaj(c.at(6)),
                          TexteMaj(c.at(7)), TexteMaj(c.at(8)), TexteMaj(c.at(9)), TexteMaj(c.at(10)),
                          QString::number(version)));
        R->LigneCaisse << QStringLiteral("Rubrique %1 ajoutée à la ligne \"%2\" de la caisse \"%3\"")
                              .arg(QString::number(rubrique), ld, type);
    } else if (M.Commande == QLatin1String("AMOD") && existe) {
        // The condition is appended after arg has done its replacements, so a "%1" in the fund or
        // line code is not mistaken for a marker. The three key columns are not modified.
        Executer(QStringLiteral("UPDATE LIGNE_CAISSE SET PODC_SAL_DEB = %1, PODC_SAL_CRE = %2, PODC_CHG_DEB = %3, "
                                "PODC_CHG_CRE = %4, PODC_EXCLURE = %5, PODC_NAT_ASS = %6, PODC_CODE_ORG = %7, "
                                "PODC_CODE_INST = %8, PODC_CODE_SPEC = %9, PODC_CODE_QUAL = %10, PODC_LIB = %11, "
                                "PODC_VERSION_CAISSE = %12 WHERE ")
                     .arg(TexteMaj(c.at(0)), TexteMaj(c.at(1)), TexteMaj(c.at(2)), TexteMaj(c.at(3)), BooleenTexte(c.at(4)),
                          TexteMaj(c.at(5)), TexteMaj(c.at(6)), TexteMaj(c.at(7)), TexteMaj(c.at(8)), TexteMaj(c.at(9)),
                          TexteMaj(c.at(10)), QString::number(version))
                 + cle);
        R->LigneCaisse << QStringLiteral("Rubrique %1 de la ligne \"%2\" de la caisse \"%3\" mise à jour")
                              .arg(QString::number(rubrique), ld, type);
    }
}
