// The firm's dossiers described to the document store in one request: each dossier's "CLIENT",
// "BANQUE" and "EXERCICE" actions, the firm's recipients, and the report of the run.
#include "U_Docvane.h"

#include "CheminWindows.h"
#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "D_BDDPaie.h"
#include "EGestion.h"
#include "U_Appli.h"
#include "U_CodeCabinetDossier.h"
#include "U_NumeroSecu.h"
#include "U_OuvertureDossier.h"
#include "U_Paie.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_UtilsXML.h"
#include "U_ZUBBdd.h"
#include "U_ZUBFichier.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QFileInfo>

namespace {

QString Texte(TZUBQuery& Requete, const QString& Champ) { return Requete.FieldByName(Champ).AsString(); }


// Gives the date as eight digits, 5 March 2024 becoming "20240305". A null field and a zero date
// both give an empty text, so a mandate without dates sends empty rubrics rather than an invented
// day.
QString DateYyyymmdd(const TField& Champ)
{
    return Champ.IsNull() || Champ.AsDateTime() == 0 ? QString() : FormatDateTime(QStringLiteral("yyyymmdd"), Champ.AsDateTime());
}

} // namespace

// Payroll without accounting: "P" gives true, while "CP", "C" and an empty text give false. The
// letters are looked for in upper case only.
bool DossierPaieSeuleSelonApplis(const QString& Applis) { return !Applis.contains(u'C') && Applis.contains(u'P'); }

// Finds the oldest exercise reached without a gap, going back from N. The first missing end date
// stops the search: if the dates exist for k = 1 and 2 but not for 3, the result is tegN + 2, that
// is two years back; if k = 1 is already missing, it is N itself. The sum relies on the ordinals
// of TExerciceGED growing by one for each year back, so the enumeration must keep that order.
TExerciceGED PlusAncienExercice()
{
    // A year beyond a gap is not looked at, even if it has a date.
    for (int k = 1; k <= 9; ++k)
        if (DateFinExerciceNMoins(k) <= 0) return static_cast<TExerciceGED>(static_cast<int>(TExerciceGED::tegN) + k - 1);
    return TExerciceGED::tegNM9;
}

// Adds one action per bank of the current dossier, CodeCabinet and CodeDossier being set
// beforehand by the caller. The pair is then noted in FBanquesEnvoyees, which
// MarquerBanquesEnvoyees uses once the request has been executed.
void TDocvane::AjouterActionsBanques(bool ForcerCreeModif)
{
    // Plain creation is asked for only when the caller does not force create-or-modify, and when
    // either the firm has Uqa Client or the dossier already carries an ADR_CODE. Otherwise the
    // action is create-or-modify.
    const bool creer = !ForcerCreeModif
                       && (CabinetAvecUqaClient() || !DataModuleBDDCommun().EnregDossier().ADR_CODE.trimmed().isEmpty());
    // The join brings the dossier's own BQE_CODE next to each bank's, which is how the default
    // bank is recognised below. It links the tables on DOS_CODE alone, so the firm is filtered on
    // both sides: without this, a dossier with the same code in another firm would add its rows.
    auto banques = RequeteGed(QStringLiteral("DB_C_COMMUN"),
                        QStringLiteral("SELECT BANQUE.BQE_CODE AS BQE_CODE_BANQUE, DOSSIER.BQE_CODE AS BQE_CODE_DOSSIER, BQE_ETAB, "
                                       "BQE_GUICHET, BQE_CPT, BQE_IBAN, BQE_LIB, BQE_DOM, BQE_NUM_VOIE, BQE_SWIFT, BQE_NAT_VOIE, "
                                       "BQE_HAMEAU, BQE_CPLT, BQE_POSTAL, BQE_BUREAU, BANQUE.DOS_CODE AS DOS_CODE, BQE_RUM, "
                                       "BQE_DATE_RUM, BQE_DATE_FRST FROM BANQUE INNER JOIN DOSSIER ON BANQUE.DOS_CODE = "
                                       "DOSSIER.DOS_CODE WHERE (BANQUE.DOS_CODE = :DOS) AND (DOSSIER.CAB_CODE = :CAB) AND "
                                       "(BANQUE.CAB_CODE = :CAB2)"),
                        {{QStringLiteral("DOS"), CodeDossier}, {QStringLiteral("CAB"), CodeCabinet}, {QStringLiteral("CAB2"), CodeCabinet}});
    TZUBQuery& b = *banques;
    for (b.First(); !b.Eof(); b.Next()) {
        const auto texte = [&b](const char* Champ) { return Texte(b, QString::fromLatin1(Champ)); };
        TAction& action = AjouterAction(TValAction::aBanque);
        action.AjouterParametre(creer ? TValTypeMAJ::vtmCreer : TValTypeMAJ::vtmCreerModif);
        action.AjouterParametre(QStringLiteral("ADR_CODE"), texte("DOS_CODE"));
        // Four parts separated by dots: bank, branch, account and the key, which is calculated
        // here from the first three and not read from the table.
        action.AjouterParametre(QStringLiteral("REL_RIB"),
                                QStringList{texte("BQE_ETAB"), texte("BQE_GUICHET"), texte("BQE_CPT"),
                                            CalculerCleRIB(texte("BQE_ETAB"), texte("BQE_GUICHET"), texte("BQE_CPT"))}
                                    .join(u'.'));
        action.AjouterParametre(QStringLiteral("REL_IBAN"), texte("BQE_IBAN"));
        action.AjouterParametre(QStringLiteral("REL_LIBELLE"), texte("BQE_LIB"));
        // A domiciliation that is empty or only spaces is replaced by the bank's label.
        action.AjouterParametre(QStringLiteral("BQ_CLT_DOMICILIATION"),
                                texte("BQE_DOM").trimmed().isEmpty() ? texte("BQE_LIB") : texte("BQE_DOM"));
        // "1" marks the bank whose code is the one held by the dossier; the others get "0".
        action.AjouterParametre(QStringLiteral("DEFAUT_B_BANQUE"),
                                texte("BQE_CODE_BANQUE") == texte("BQE_CODE_DOSSIER") ? QStringLiteral("1") : QStringLiteral("0"));
        action.AjouterRubrique(QStringLiteral("BQ_CLT_ADR1"), texte("BQE_NUM_VOIE") + u' ' + texte("BQE_NAT_VOIE"));
        action.AjouterRubrique(QStringLiteral("BQ_CLT_ADR2"), texte("BQE_HAMEAU"));
        action.AjouterRubrique(QStringLiteral("BQ_CLT_ADR3"), texte("BQE_CPLT"));
        action.AjouterRubrique(QStringLiteral("BQ_CLT_CP"), texte("BQE_POSTAL"));
        action.AjouterRubrique(QStringLiteral("BQ_CLT_VILLE"), texte("BQE_BUREAU"));
        action.AjouterRubrique(QStringLiteral("REL_BIC"), texte("BQE_SWIFT"));
        action.AjouterRubrique(QStringLiteral("RELTYPE_CODE"), QString());
        action.AjouterRubrique(QStringLiteral("RUM"), texte("BQE_RUM"));
        action.AjouterRubrique(QStringLiteral("DATE_RUM"), DateYyyymmdd(b.FieldByName(QStringLiteral("BQE_DATE_RUM"))));
        action.AjouterRubrique(QStringLiteral("DATE_FRST"), DateYyyymmdd(b.FieldByName(QStringLiteral("BQE_DATE_FRST"))));
    }
    // The banks are marked as sent only once the request has run, and only this firm's.
    if (!b.IsEmpty()) FBanquesEnvoyees << std::make_pair(CodeCabinet, CodeDossier);
}

// Describes the exercises from the oldest to the newest, because each one names the year of the
// one before it. Under the payroll alone, or when no dossier database is open, only N is
// described.
void TDocvane::AjouterActionsExercices()
{
    const bool paieSeule = AppliEnCours().Contient(aPaie) && !AppliEnCours().Contient(aCompta);
    // The first bound is the higher ordinal and the last the lower one, since the enumeration
    // grows towards the past. With both on N the loop runs once; with three past years it goes
    // from tegN + 3 down to N+1.
    const int premier = paieSeule || !FDossierOuvert ? static_cast<int>(TExerciceGED::tegN) : static_cast<int>(PlusAncienExercice());
    const int dernier = paieSeule || !FDossierOuvert ? static_cast<int>(TExerciceGED::tegN) : static_cast<int>(TExerciceGED::tegNP1);
    QString anneePrecedente;
    // From the oldest to N+1: NMk ... NM1, N, NP1 (ordinals decreasing).
    for (int i = premier; i >= dernier; --i) {
        const TExerciceGED exercice = static_cast<TExerciceGED>(i);
        const TPeriode periode = PeriodeExerciceGED(exercice);
        // An exercise lacking its start or its end is left out. The year kept for the link does
        // not change, so the following exercise points to the last one really described.
        if (periode.Deb <= 0 || periode.Fin <= 0) continue;
        TAction& action = AjouterAction(TValAction::aExercice);
        action.AjouterParametre(QStringLiteral("ADR_CODE"), CodeClientGed());
        action.AjouterParametre(TValTypeMAJ::vtmCreerModif);
        action.AjouterRubrique(QStringLiteral("EXO_DATE_DEB"), FormatDateTime(QStringLiteral("yyyymmdd"), periode.Deb));
        action.AjouterRubrique(QStringLiteral("EXO_DATE_FIN"), FormatDateTime(QStringLiteral("yyyymmdd"), periode.Fin));
        action.AjouterRubrique(QStringLiteral("EXO_B_COURANT"), exercice == TExerciceGED::tegN ? QStringLiteral("1") : QStringLiteral("0"));
        // Closing state and link to the previous exercise are sent only under the accounting.
        if (!AppliEnCours().Contient(aCompta)) continue;
        // N+1 is sent as open and the years before N as closed on their last day. N itself gets no
        // EXO_B_CLOTURE rubric.
        if (exercice == TExerciceGED::tegNP1) {
            action.AjouterRubrique(QStringLiteral("EXO_B_CLOTURE"), QStringLiteral("0"));
        } else if (exercice != TExerciceGED::tegN) {
            action.AjouterRubrique(QStringLiteral("EXO_B_CLOTURE"), QStringLiteral("1"));
            action.AjouterRubrique(QStringLiteral("EXO_DATE_CLOTURE"), FormatDateTime(QStringLiteral("yyyymmdd"), periode.Fin));
        }
        // The previous exercise is designated by the year of its end: after one ending on
        // 31/12/2022, the exercise ending on 31/12/2023 carries "2022". The first one described
        // carries an empty text. The variable must be updated after this use, or an exercise would
        // name itself.
        action.AjouterRubrique(QStringLiteral("EXO_CODE_PRECEDENT"), anneePrecedente);
        anneePrecedente = FormatDateTime(QStringLiteral("yyyy"), periode.Fin);
    }
}

// Adds one client action for each recipient whose type has a counterpart in the document store.
// They belong to the firm and not to a dossier, hence a single call before the dossiers are gone
// through.
void TDocvane::AjouterActionsDestinataires()
{
    // DEST_TYPE on the left, GENRE_CODE on the right. A type absent from this table gives an empty
    // genre and its recipient is skipped, so a new type has to be added here to be sent.
    static const QHash<QString, QString> genres = {{QStringLiteral("CEC"), QStringLiteral("CONF")},
                                                  {QStringLiteral("OGA"), QStringLiteral("CGA")},
                                                  {QStringLiteral("SIE"), QStringLiteral("SIE")},
                                                  {QStringLiteral("CAC"), QStringLiteral("CAC")}};
    auto destinataires = ZUBBdd::CreerRequete(QStringLiteral("DB_C_COMPTA"), QStringLiteral("SELECT * FROM DESTINATAIRE"), true);
    TZUBQuery& d = *destinataires;
    for (d.First(); !d.Eof(); d.Next()) {
        const auto texte = [&d](const char* Champ) { return Texte(d, QString::fromLatin1(Champ)); };
        const QString genre = genres.value(texte("DEST_TYPE"));
        if (genre.isEmpty()) continue;
        TAction& action = AjouterAction(TValAction::aGererClient);
        action.AjouterParametre(CabinetAvecUqaClient() ? TValTypeMAJ::vtmCreer : TValTypeMAJ::vtmCreerModif);
        action.AjouterParametre(QStringLiteral("ADR_CODE"), texte("DEST_CODE"));
        action.AjouterRubrique(QStringLiteral("SOC_CODE"), CodeCabinet);
        // A recipient without a label is named after its code: code "A12" gives "Dossier A12".
        action.AjouterRubrique(QStringLiteral("ADR_NOM"),
                               texte("DEST_LIB").isEmpty() ? QStringLiteral("Dossier ") + texte("DEST_CODE") : texte("DEST_LIB"));
        action.AjouterRubrique(QStringLiteral("GENRE_CODE"), genre);
        // Both parts are trimmed and then the whole, so a missing street number leaves no leading
        // space.
        action.AjouterRubrique(QStringLiteral("ADR_ADR1"), (texte("DEST_NUM_VOIE").trimmed() + u' ' + texte("DEST_NOM_VOIE").trimmed()).trimmed());
        action.AjouterRubrique(QStringLiteral("ADR_ADR2"), texte("DEST_CPLT"));
        action.AjouterRubrique(QStringLiteral("ADR_VILLE"), texte("DEST_VILLE"));
        action.AjouterRubrique(QStringLiteral("POSTAL_CODE"), texte("DEST_CP"));
        action.AjouterRubrique(QStringLiteral("ADR_TEL1"), texte("DEST_TEL"));
        action.AjouterRubrique(QStringLiteral("ADR_FAX"), texte("DEST_FAX"));
        action.AjouterRubrique(QStringLiteral("ADR_EMAIL"), texte("DEST_EMAIL"));
        // A SIRET is the SIREN followed by the NIC, 9 + 5 = 14 digits.
        action.AjouterRubrique(QStringLiteral("ADR_SIRET"), texte("DEST_SIREN") + texte("DEST_NIC"));
        action.AjouterRubrique(QStringLiteral("ADR_NUMCOMPTE"), texte("DEST_CPT_CODE"));
    }
}

// Chooses what is sent for the current dossier. Banks alone go as create-or-modify; otherwise the
// client action comes first, and the banks and exercises follow only if DossierOK is true after
// it. UnDossier also serves as the forcing flag for the banks, so a run on one dossier does not
// ask for plain creation.
void TDocvane::DecrireDossier(bool UnDossier, bool BqeSeules)
{
    if (BqeSeules) {
        AjouterActionsBanques(true);
        return;
    }
    AjouterActionClient(false, UnDossier);
    if (!DossierOK) return;
    AjouterActionsBanques(UnDossier);
    AjouterActionsExercices();
}

// Goes through the replies and keeps one line for each bank action returned in error.
// MarquerBanquesEnvoyees relies on the list being empty to conclude that no bank was refused.
QStringList TDocvane::ErreursBanques() const
{
    QStringList lignes;
    for (const QString& reponse : ListerReponses()) {
        const QString texte = LireTexteReponse(reponse);
        if (ExtraireValeurBalise(QStringLiteral("ACTION"), texte) != u"BANQUE"
            || ExtraireValeurBalise(QStringLiteral("RETOUR"), texte) != u"ERREUR")
            continue;
        // The explanation is the text just after the closing tag, whose length is 9 characters. At
        // most 100 characters are taken and then cut at the next tag: "</RETOUR>Compte refusé<X>"
        // gives "Compte refusé". Without the closing tag the line is still added, with no
        // explanation, so the error still counts.
        const qsizetype fin = texte.indexOf(QStringLiteral("</RETOUR>"));
        QString explication = fin < 0 ? QString() : texte.mid(fin + 9, 100);
        const qsizetype balise = explication.indexOf(u'<');
        if (balise >= 0) explication.truncate(balise);
        lignes << QStringLiteral("Erreur BANQUE: ") + explication;
    }
    return lignes;
}

// Gathers the actions of one dossier, or of the whole firm when DosCode is empty, then executes
// them as one request and shows the report. Each dossier is described from its own database when
// it can be opened, otherwise from the commons alone. The returned lines are those of the report.
QStringList TDocvane::CreerTousLesDossiers(bool OuvrirLesDossier, const QString& DosCode, bool BqeSeules)
{
    QStringList traites, nonCrees, paie, compta;
    // Errors, actions and noted banks are members, so a previous run's must be dropped before new
    // ones are gathered.
    LstErreur.clear();
    FActions.clear();
    FBanquesEnvoyees.clear();
    CodeCabinet = ::CodeCabinet();
    // Taken once, before any dossier is opened or closed, so that the whole run is sorted by the
    // same applications.
    const TAppli applis = AppliEnCours();
    if (!BqeSeules && applis.Contient(aCompta)) AjouterActionsDestinataires();

    auto dossiers = DosCode.isEmpty()
                        ? RequeteGed(QStringLiteral("DB_C_COMMUN"),
                               QStringLiteral("SELECT DOS_CODE, DOS_RS, DOS_APPLI, ADR_CODE FROM DOSSIER WHERE (CAB_CODE = :CAB) "
                                              "ORDER BY DOS_GRP_TYPE DESC, DOS_CODE"),
                               {{QStringLiteral("CAB"), CodeCabinet}})
                        : RequeteGed(QStringLiteral("DB_C_COMMUN"),
                               QStringLiteral("SELECT DOS_CODE, DOS_RS, DOS_APPLI, DOS_GRP_TYPE, ADR_CODE FROM DOSSIER WHERE "
                                              "(CAB_CODE = :CAB) and (DOS_CODE = :DOS) ORDER BY DOS_GRP_TYPE DESC, DOS_CODE"),
                               {{QStringLiteral("CAB"), CodeCabinet}, {QStringLiteral("DOS"), DosCode}});
    TZUBQuery& d = *dossiers;
    // A closing that fails (its user's row left in the dossier) has closed it all the same: the
    // failure is that dossier's error, and the next dossier goes on.
    const auto fermer = [this](const TAppli& Appli) {
        // Read before the closing, so that the error line can name the dossier being closed.
        const QString dossier = ::CodeDossier();
        try {
            FermerDossier(Appli, true);
        } catch (const EArretApplication&) {
            // A stop of the application is not a dossier's error: it goes up and ends the run.
            // This handler has to stay ahead of the general one.
            throw;
        } catch (const Exception& e) {
            LstErreur << QStringLiteral("%1: %2").arg(dossier, QString(e.Message()).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        }
    };
    // This heading occupies the first place of the list and is deducted from the final count.
    traites << QStringLiteral("%1 dossier(s) à traiter").arg(d.RecordCount());
    for (d.First(); !d.Eof(); d.Next()) {
        // Closes a dossier still open from before the run, or from the previous turn, before the
        // current codes change.
        if (DossierOuvert()) fermer(applis);
        CodeDossier = Texte(d, QStringLiteral("DOS_CODE"));
        FDossierOuvert = false;
        const QString dosApplis = Texte(d, QStringLiteral("DOS_APPLI"));
        const QString ligne = CodeCabinet + u' ' + CodeDossier + u' ' + Texte(d, QStringLiteral("DOS_RS"));
        // The dossier's database: its latest payroll year for a payroll-only dossier under the
        // payroll, its accounting file under the accounting; none otherwise.
        const QString dossier = CodeCabinetDossier(CodeCabinet, CodeDossier);
        QString base;
        TAppli appliBase;
        int millesime = 0;
        if (applis.Contient(aPaie) && DossierPaieSeuleSelonApplis(dosApplis)) {
            // The year goes into the file name: 2023 gives "D_Paie2023.mdb". It is also kept for
            // the opening further down.
            millesime = DernierMillesimeDossierPaie(dossier);
            base = CheminWindows::Joindre(CheminWindows::Joindre(ParametrageCommun().RepPaie, dossier),
                                          QStringLiteral("D_Paie%1.mdb").arg(millesime));
            appliBase = TAppli{aPaie};
        } else if (applis.Contient(aCompta) && dosApplis.contains(u'C')) {
            base = CheminWindows::Joindre(CheminWindows::Joindre(ParametrageCommun().RepCompta, dossier), QStringLiteral("D_Compta.mdb"));
            appliBase = TAppli{aCompta};
        }
        // No database suits the current applications, so the dossier is only listed. Under the
        // accounting alone, "P" goes to the payroll list; under the payroll alone, "CP" goes to
        // the accounting list; a dossier with neither letter goes to the last list.
        if (base.isEmpty()) {
            QStringList& liste = applis.Contient(aCompta) && DossierPaieSeuleSelonApplis(dosApplis) ? paie
                                 : applis.Contient(aPaie) && dosApplis.contains(u'C')                 ? compta
                                                                                                      : nonCrees;
            // The first dossier put in a list brings its heading with it. An unused list thus
            // stays empty and is left out of the report, and the count of a used one is its size
            // less one.
            if (liste.isEmpty()) {
                liste << (&liste == &paie    ? QStringLiteral("Les dossiers suivants sont à créer à partir de la paie (dossiers "
                                                              "activés en paie uniquement).")
                          : &liste == &compta ? QStringLiteral("Les dossiers suivants sont à créer à partir de la comptabilité "
                                                              "(dossiers activés en paie et en comptabilité).")
                                             : QStringLiteral("Les dossiers suivants n'ont pas été créés (ils ne sont activés ni "
                                                              "en comptabilité ni en paie)."));
            }
            liste << ligne;
            continue;
        }
        const QString adrCode = Texte(d, QStringLiteral("ADR_CODE")).trimmed();
        if (OuvrirLesDossier && ZUBFichier::Existe(base)) {
            // OuvrirDossier receives no year, so the payroll year has to be set before it is
            // called.
            if (appliBase.Contient(aPaie))
                DataModuleBDDPaie().Millesime = millesime;
            try {
                OuvrirDossier(CodeDossier, appliBase, true, true, true, true, false);
                InitialiserSession();
                AdrCodeEnCours = adrCode;
                traites << CodeCabinet + u' ' + CodeDossier + u' ' + RSDossier;
                DecrireDossier(!DosCode.isEmpty(), BqeSeules);
            } catch (const Exception& e) {
                // The failure becomes one line of the report, its line breaks replaced by spaces,
                // and the loop goes on with the next dossier.
                LstErreur << QStringLiteral("%1: %2").arg(CodeDossier, QString(e.Message()).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
            }
            // Placed after the handler so that a dossier left open by a failure is closed too.
            if (DossierOuvert()) fermer(TAppli());
        } else {
            // Without an opening, the dossier is loaded from the commons for the time of its
            // description and reset afterwards. FDossierOuvert at false limits its exercises to N.
            DataModuleBDDCommun().InitialiserDossier(CodeDossier, true);
            InitialiserSession();
            AdrCodeEnCours = adrCode;
            traites << CodeCabinet + u' ' + CodeDossier + u' ' + RSDossier;
            FDossierOuvert = false;
            DecrireDossier(!DosCode.isEmpty(), BqeSeules);
            DataModuleBDDCommun().ReinitialiserDossier();
        }
    }
    // With nothing to send there is no request and no report, and the caller receives an empty
    // list. Recipients count as actions here.
    if (FActions.empty()) return {};
    // The closing action must be the last one added, after those of all the dossiers.
    AjouterAction(TValAction::aFermer);
    Executer(false);
    // Comes after the execution because it reads the replies.
    MarquerBanquesEnvoyees();
    // The heading is not a dossier: four lines in the list give "3 dossier(s) traité(s).".
    traites << QStringLiteral("%1 dossier(s) traité(s).").arg(traites.size() - 1);

    QStringList lignes;
    if (!LstErreur.isEmpty()) lignes << QStringLiteral("%1 dossier(s) présentent des erreurs.").arg(LstErreur.size()) << LstErreur << QString();
    lignes << traites;
    for (const QStringList* liste : {&paie, &compta, &nonCrees})
        if (!liste->isEmpty()) lignes << QString() << *liste << QStringLiteral("%1 dossiers.").arg(liste->size() - 1);
    // Bank refusals are detailed only when the run concerns a single dossier.
    if (!DosCode.isEmpty()) lignes << ErreursBanques();
    AfficherListeErreursDossier(QStringLiteral("Dossier(s) créé(s) dans Uqa Client"), lignes);
    return lignes;
}

// Sets the sent mark on the banks of the noted dossiers, all or none, and empties the list in both
// cases so that a later call does not mark them again.
void TDocvane::MarquerBanquesEnvoyees()
{
    // A request that did not run (the program missing, the checks refused) sent nothing; a bank
    // answer in error names no bank, so none of them counts as sent and all go again next time.
    if (!QFileInfo::exists(FFichierDemande) || !ErreursBanques().isEmpty()) {
        FBanquesEnvoyees.clear();
        return;
    }
    // The update covers every bank of the dossier in that firm, the same rows that
    // AjouterActionsBanques selected.
    for (const auto& [cabinet, dossier] : std::as_const(FBanquesEnvoyees))
        ZUBBdd::ExecuterSQL(QStringLiteral("DB_C_COMMUN"),
                            QStringLiteral("UPDATE BANQUE SET BQE_RECUP_UQA = %1 WHERE CAB_CODE = %2 AND DOS_CODE = %3")
                                .arg(ZUBValSQLJet::Booleen(true), ZUBValSQLJet::Texte(cabinet), ZUBValSQLJet::Texte(dossier)));
    FBanquesEnvoyees.clear();
}
