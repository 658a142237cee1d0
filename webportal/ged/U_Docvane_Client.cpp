// The open dossier described to the document store as a client: the "CLIENT" action that comes
// first in most requests, so that the store knows the dossier and its current data.
#include "U_Docvane.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "EGestion.h"
#include "Exceptions.h"
#include "U_Appli.h"
#include "U_NumeroSecu.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBDossier.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDateHeure.h"
#include "U_ZUBQuery.h"
#include "U_ZUBType.h"
#include "U_ZUBValSQL.h"
#include "UqaClient.h"

namespace {

// Holds the function that lets the person choose a company. It is empty until
// DefinirChoixSocieteUqa is called, and being a local static it is built at first use, whatever
// the order in which the program's globals start.
std::function<bool()>& ChoixSociete()
{
    static std::function<bool()> choix;
    return choix;
}

QString Texte(TZUBQuery& Requete, const char* Champ) { return Requete.FieldByName(QString::fromLatin1(Champ)).AsString(); }

// Joins two parts with one space, and without a stray one when either is blank: "12" and "" give
// "12".
QString Joindre(const QString& A, const QString& B) { return (A.trimmed() + u' ' + B.trimmed()).trimmed(); }


// The platform id of the head dossier of a VAT group, by its local code; the local code when
// the platform cannot be asked.
QString TeteGroupeTVA(const QString& DosAu)
{
    auto tete = RequeteGed(QStringLiteral("DB_C_COMMUN"), QStringLiteral("SELECT ADR_CODE FROM DOSSIER WHERE DOS_CODE = :DOS"),
                     {{QStringLiteral("DOS"), DosAu}});
    QString code = tete->IsEmpty() ? QString() : Texte(*tete, "ADR_CODE");
    // An empty result tells the caller that the head dossier cannot be identified, here because it
    // is not in the table or carries no platform code.
    if (code.isEmpty()) return code;
    std::unique_ptr<TIConnexion> connexion = InstancierDialogueUqaClient<TIConnexion>();
    // Being unable to connect is not an error: the code found in the local table is then used as
    // it stands.
    if (!connexion || !connexion->Connecter()) return code;
    try {
        TypeIDossier dossier;
        connexion->GetDossier(code, dossier);
        // A zero AdrId means that the platform does not know this code, which counts as no head
        // dossier, unlike a platform that cannot be reached.
        return dossier.AdrId == 0 ? QString() : QString::number(dossier.AdrId);
    } catch (const std::exception& e) {
        // A failure during the exchange stops the whole request, so the dossier is not described
        // with a doubtful group.
        throw EGestion(QStringLiteral("Erreur lors de la communication avec UQAClient ! ") + QString::fromUtf8(e.what()));
    }
}

// PAR_ID_OGA_ANNEE as "yyyymmdd": a date, or the 1st of January of a year; empty otherwise.
QString DateOGA(const TField& Champ)
{
    const QString texte = Champ.AsString().trimmed();
    TDateTime date = 0;
    // 30/12/1899 is the text of a zero TDateTime, that is an unset date, and must not be sent as a
    // real one.
    if (ZUBDateHeure::VerifDate(texte) && texte != u"30/12/1899") {
        try {
            date = Champ.AsDateTime();
        } catch (const EConvertError&) {
            // Text that looks like a date may still be refused by the field's conversion; the
            // result is then empty instead of an exception.
            date = 0;
        }
    } else if (texte.size() == 4 && ZUBChaine::EstUnEntier(texte)) {
        // Four digits are read as a year: "2021" gives "20210101".
        TryEncodeDate(texte.toInt(), 1, 1, date);
    }
    return date > 0 ? FormatDateTime(QStringLiteral("yyyymmdd"), date) : QString();
}

} // namespace

// A program with windows calls this before any request is built; without it, a dossier whose
// company is unknown cannot be described.
void DefinirChoixSocieteUqa(std::function<bool()> Choix) { ChoixSociete() = std::move(Choix); }

// Builds the description in a local action and appends it to FActions as the last step, so an
// exception on the way leaves no half-filled action behind. Callers clear FActions first and call
// this before adding their own actions, because the store must know the dossier before it is asked
// about it. Banque adds the default bank; ForcerCreeModif imposes the create-or-modify mode.
void TDocvane::AjouterActionClient(bool Banque, bool ForcerCreeModif)
{
    // The flag is a member and may still be false from an earlier request.
    DossierOK = true;
    auto action = std::make_unique<TAction>(TValAction::aGererClient);
    // Plain creation is chosen when the firm uses the platform's client or the dossier already has
    // an ADR_CODE, unless ForcerCreeModif is set; in the other cases the mode is create or modify.
    const bool creer = !ForcerCreeModif
                       && (CabinetAvecUqaClient() || !DataModuleBDDCommun().EnregDossier().ADR_CODE.trimmed().isEmpty());
    action->AjouterParametre(creer ? TValTypeMAJ::vtmCreer : TValTypeMAJ::vtmCreerModif);

    // A reference, not a copy: the choice function returns only yes or no, so the company it
    // selects has to reach SOC_CODE through this shared field.
    QString& societe = DataModuleBDDCompta().CodeSocieteUqa;
    // Tested before the call below, since calling an empty std::function would throw
    // std::bad_function_call instead of this message.
    if (societe.isEmpty() && !ChoixSociete())
        throw EGestion(QStringLiteral("La société de la plateforme du dossier n'est pas connue et ne peut être choisie sans "
                                      "fenêtre : le dossier n'est pas décrit dans la GED."));
    // The person who closes the company list gives up: nothing more is said.
    if (societe.isEmpty() && !ChoixSociete()())
        throw EAbort(QString());
    action->AjouterRubrique(QStringLiteral("SOC_CODE"), societe);
    action->AjouterParametre(QStringLiteral("ADR_CODE"), CodeClientGed());

    // A dossier code is looked up together with its firm's code. The query must stay alive until
    // the end of the method, because d and the rubrique helper read from it.
    auto dossier = RequeteGed(QStringLiteral("DB_C_COMMUN"),
                        QStringLiteral("SELECT * FROM DOSSIER WHERE (CAB_CODE = :CAB) AND (DOS_CODE = :DOS)"),
                        {{QStringLiteral("CAB"), CodeCabinet}, {QStringLiteral("DOS"), CodeDossier}});
    TZUBQuery& d = *dossier;
    const auto rubrique = [&action, &d](const char* Nom, const char* Champ) {
        action->AjouterRubrique(QString::fromLatin1(Nom), Texte(d, Champ));
    };

    // The VAT group.
    const QString typeAuCourant = DataModuleBDDCommun().EnregDossier().DOS_TYPE_AU;
    // The branches that describe a group status write the same four rubrics, with "0" or blank
    // where one does not apply, so the store receives a complete state whichever case holds.
    if (Texte(d, "DOS_TYPE_AU") == u"N") {
        action->AjouterRubrique(QStringLiteral("ADR_I_TVA_GROUPE"), QStringLiteral("0"));
        action->AjouterRubrique(QStringLiteral("ADR_ID_ASSUJETTI_TVA_GROUPE"), QString());
        action->AjouterRubrique(QStringLiteral("ADR_B_SORTIE_TVA_GROUPE"), QStringLiteral("0"));
        action->AjouterRubrique(QStringLiteral("ADR_NUM_TVA_GROUPE"), QString());
    } else if (typeAuCourant == u"A") {
        action->AjouterRubrique(QStringLiteral("ADR_I_TVA_GROUPE"), QStringLiteral("2"));
        action->AjouterRubrique(QStringLiteral("ADR_ID_ASSUJETTI_TVA_GROUPE"), QString());
        action->AjouterRubrique(QStringLiteral("ADR_B_SORTIE_TVA_GROUPE"), QStringLiteral("0"));
        // The group's number is put together from its key and SIREN: "12" and "123456789" give
        // "FR12123456789".
        action->AjouterRubrique(QStringLiteral("ADR_NUM_TVA_GROUPE"),
                                QStringLiteral("FR") + Texte(d, "DOS_CEE_AU") + Texte(d, "DOS_SIREN_AU"));
    } else {
        const QString tete = typeAuCourant == u"M" ? TeteGroupeTVA(Texte(d, "DOS_AU")) : QString();
        if (tete.isEmpty()) {
            // A member whose head dossier cannot be identified is not described any further: the
            // whole block below is skipped, and the action keeps only its mode, company and code.
            if (typeAuCourant == u"M") DossierOK = false;
            LstErreur << QStringLiteral("Le dossier mère du groupe TVA assujetti sur le dossier %1 \r\n"
                                        "n'existe pas sur UQAClient. La création/mise à jour du dossier est impossible.")
                             .arg(CodeDossier);
        } else {
            action->AjouterRubrique(QStringLiteral("ADR_I_TVA_GROUPE"), QStringLiteral("1"));
            action->AjouterRubrique(QStringLiteral("ADR_ID_ASSUJETTI_TVA_GROUPE"), tete);
            action->AjouterRubrique(QStringLiteral("ADR_B_SORTIE_TVA_GROUPE"),
                                    ZUBValSQLJet::Booleen(d.FieldByName(QStringLiteral("DOS_SORTIE_AU")).AsBoolean()));
            action->AjouterRubrique(QStringLiteral("ADR_NUM_TVA_GROUPE"), QString());
        }
    }

    if (DossierOK) {
        const QString rs = Texte(d, "DOS_RS");
        // The store is given a name in every case: a dossier "0042" without a company name is
        // called "Dossier 0042".
        action->AjouterRubrique(QStringLiteral("ADR_NOM"), rs.isEmpty() ? QStringLiteral("Dossier ") + CodeDossier : rs);
        rubrique("ADR_PRENOM", "DOS_PRENOM");
        action->AjouterRubrique(QStringLiteral("ADR_B_MORALE"),
                                d.FieldByName(QStringLiteral("DOS_MORALE")).AsBoolean() ? QStringLiteral("1") : QStringLiteral("0"));
        action->AjouterRubrique(QStringLiteral("ADR_ADR1"), Joindre(Texte(d, "DOS_NUM_VOIE"), Texte(d, "DOS_NAT_VOIE")));
        rubrique("ADR_ADR2", "DOS_HAMEAU");
        rubrique("ADR_ADR3", "DOS_CPLT");
        rubrique("ADR_VILLE", "DOS_BUREAU");
        rubrique("ADR_INSEE_COMMUNE", "DOS_INSEE");
        rubrique("POSTAL_CODE", "DOS_POSTAL");
        rubrique("ADR_TEL1", "DOS_TEL");
        rubrique("ADR_TEL2", "DOS_TEL2");
        rubrique("ADR_FAX", "DOS_FAX");
        rubrique("ADR_EMAIL", "DOS_ADR_EMAIL");
        // The notes are stored as rich text and are turned into plain text before they are sent.
        action->AjouterRubrique(QStringLiteral("ADR_MEMO_1"), ConvertirRTFEnTexte(ZUBMemo::Formater(Texte(d, "DOS_OBS"))));
        rubrique("NAF_CODE", "DOS_NAF");
        rubrique("ADR_JUR_CODE_INSEE", "STA_CODE");
        // A SIRET is the nine digits of the SIREN followed by the five of the NIC: "123456789" and
        // "00012" give "12345678900012". The lengths are not checked here.
        action->AjouterRubrique(QStringLiteral("ADR_SIRET"), Texte(d, "DOS_SIREN") + Texte(d, "DOS_NIC"));
        rubrique("ADR_TYP_REG", "PR_CODE");
        rubrique("ADR_REG_FISCAL", "DOS_REG_FISC");
        // The stored value lacks its first letter: "S" is sent as "IS".
        action->AjouterRubrique(QStringLiteral("ADR_IMPOSITION"), QStringLiteral("I") + Texte(d, "DOS_IMP"));
        rubrique("ADR_FRP", "DOS_FRP");
        rubrique("ADR_CDI", "DOS_CDI");
        rubrique("ADR_INSP", "DOS_INSP");
        rubrique("ADR_TVA_REG", "DOS_REG");
        rubrique("ADR_PROFESSION", "DOS_PROFESSION");
        const QString cee = Texte(d, "DOS_CEE").trimmed();
        const QString siren = Texte(d, "DOS_SIREN").trimmed();
        // Sent only when both parts have their full length, 2 and 9 characters after trimming;
        // otherwise the rubric goes out blank rather than with a truncated number.
        action->AjouterRubrique(QStringLiteral("ADR_NUMTVA"),
                                cee.size() == 2 && siren.size() == 9 ? QStringLiteral("FR") + cee + siren : QString());
        rubrique("ADR_NUMCOMPTE", "CPT_CODE");
        const QString titre = Texte(d, "DOS_TITRE").trimmed();
        // Unlike most rubrics, this one is left out altogether when the dossier has no title.
        if (!titre.isEmpty()) action->AjouterRubrique(QStringLiteral("TITRE_LIBELLE"), titre);

        // The tax-integration group.
        const QString groupe = Texte(d, "DOS_GRP_TYPE").trimmed();
        const QString sortie = d.FieldByName(QStringLiteral("DOS_GRP_SORTIE")).AsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
        // The letters become numbers: R gives 1, M gives 2 and F gives 3. The exit mark goes with
        // M and F, and the parent's code with F alone. With any other value no rubric of this
        // group is sent.
        if (groupe == u"R") {
            action->AjouterRubrique(QStringLiteral("ADR_I_TYPEINT_FISC"), QStringLiteral("1"));
        } else if (groupe == u"M") {
            action->AjouterRubrique(QStringLiteral("ADR_I_TYPEINT_FISC"), QStringLiteral("2"));
            action->AjouterRubrique(QStringLiteral("ADR_B_SSF"), sortie);
        } else if (groupe == u"F") {
            rubrique("ADR_CODE_MERE", "DOS_GRP_MERE");
            action->AjouterRubrique(QStringLiteral("ADR_I_TYPEINT_FISC"), QStringLiteral("3"));
            action->AjouterRubrique(QStringLiteral("ADR_B_SSF"), sortie);
        }

        // The applications, and the accounting parameters of an open accounting dossier.
        const TAppli applis = AppliEnCours();
        // Payroll is running and the dossier has no accounting of its own. The dossier's
        // applications are looked up only when payroll is among the running ones.
        const bool paieSeule = applis.Contient(aPaie) && !ObtenirApplisDossier(CodeCabinet, CodeDossier).Contient(aCompta);
        if (paieSeule) {
            // Sent blank rather than omitted, so that the store is told there is no accounting
            // dossier under this code.
            action->AjouterRubrique(QStringLiteral("ADR_DOSSCPTA"), QString());
            action->AjouterRubrique(QStringLiteral("ADR_DOSSPAIE"), CodeClientGed());
        } else {
            action->AjouterRubrique(QStringLiteral("ADR_DOSSCPTA"), CodeClientGed());
            action->AjouterRubrique(QStringLiteral("ADR_DOSSPAIE"), applis.Contient(aPaie) ? CodeClientGed() : QString());
            // These values come from the accounting data module's parameter table, so they are
            // read only while accounting is running with a dossier open.
            if (applis.Contient(aCompta) && FDossierOuvert) {
                TZUBTable& parametre = DataModuleBDDCompta().TablePARAMETRE();
                const auto champ = [&parametre](const char* Nom) { return parametre.FieldByName(QString::fromLatin1(Nom)).AsString(); };
                action->AjouterRubrique(QStringLiteral("ADR_OGA_NUMADHR"), champ("PAR_NUMADH"));
                action->AjouterRubrique(QStringLiteral("ADR_OGA_DATE"), DateOGA(parametre.FieldByName(QStringLiteral("PAR_ID_OGA_ANNEE"))));
                action->AjouterRubrique(QStringLiteral("ADR_CODE_OGA"), champ("PAR_ID_OGA"));
                action->AjouterRubrique(QStringLiteral("ADR_CODE_SIE"), champ("PAR_ID_CDI"));
                action->AjouterRubrique(QStringLiteral("ADR_CODE_CONSEIL"), champ("PAR_ID_CONSEIL"));
            }
        }

        // The dossier's default bank.
        if (Banque && Texte(d, "BQE_CODE").toInt() > 0) {
            auto banque = RequeteGed(QStringLiteral("DB_C_COMMUN"),
                               QStringLiteral("SELECT BQE_LIB, BQE_ETAB, BQE_GUICHET, BQE_CPT, BQE_IBAN, BQE_SWIFT, BQE_NUM_VOIE, "
                                              "BQE_NAT_VOIE, BQE_POSTAL, BQE_BUREAU, BQE_RUM, BQE_DATE_RUM, BQE_DATE_FRST FROM BANQUE "
                                              "WHERE (BQE_CODE = :BQE) AND (CAB_CODE = :CAB)"),
                               {{QStringLiteral("BQE"), Texte(d, "BQE_CODE")}, {QStringLiteral("CAB"), CodeCabinet}});
            // Anything but exactly one matching row leaves the bank out, and the rest of the
            // description is still sent.
            if (banque->RecordCount() == 1) {
                TZUBQuery& b = *banque;
                const QString etab = Texte(b, "BQE_ETAB"), guichet = Texte(b, "BQE_GUICHET"), compte = Texte(b, "BQE_CPT");
                const auto date = [&b](const char* Champ) {
                    const TField& champ = b.FieldByName(QString::fromLatin1(Champ));
                    // A null date and a zero date are both sent blank; the zero one would
                    // otherwise appear as a day of 1899.
                    return champ.IsNull() || champ.AsDateTime() == 0 ? QString() : champ.AsString();
                };
                // The RIB key is not read from the table but calculated from the three other
                // parts, then all four are joined with spaces.
                action->AjouterRubrique(QStringLiteral("ADR_RIB"),
                                        QStringList{etab, guichet, compte, CalculerCleRIB(etab, guichet, compte)}.join(u' '));
                action->AjouterRubrique(QStringLiteral("ADR_IBAN"), Texte(b, "BQE_IBAN"));
                action->AjouterRubrique(QStringLiteral("ADR_BIC"), Texte(b, "BQE_SWIFT"));
                // The bank's name is cut to 30 characters.
                action->AjouterRubrique(QStringLiteral("ADR_NOMBANQ"), Texte(b, "BQE_LIB").left(30));
                action->AjouterRubrique(QStringLiteral("ADR_AD1BANQ"), Texte(b, "BQE_NUM_VOIE") + u' ' + Texte(b, "BQE_NAT_VOIE"));
                action->AjouterRubrique(QStringLiteral("ADR_VILLBANQ"), Texte(b, "BQE_POSTAL") + u' ' + Texte(b, "BQE_BUREAU"));
                action->AjouterRubrique(QStringLiteral("RUM"), Texte(b, "BQE_RUM"));
                action->AjouterRubrique(QStringLiteral("DATE_RUM"), date("BQE_DATE_RUM"));
                action->AjouterRubrique(QStringLiteral("DATE_FRST"), date("BQE_DATE_FRST"));
            }
        }
    }
    // Reached also when DossierOK is false: the action is still added, and the flag and LstErreur
    // carry the problem.
    FActions.push_back(std::move(action));
}
