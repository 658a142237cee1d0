// The entry records of the interface import: an entry opened by its first "2" or "H" line, the
// lines, due dates, notes, URLs and document links that follow it up to its "3" line, and its
// balancing and validation through the entry generator.

#include "U_IntMelixCompta.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "EGestion.h"
#include "Exceptions.h"
#include "SysUtils.h"
#include "TAttente.h"
#include "TexteNombre.h"
#include "U_DossierImportation.h"
#include "U_GenEcrListes.h"
#include "U_IntMelixConversions.h"
#include "U_Lettrage.h"
#include "U_Quivane.h"
#include "U_TraceSuspendue.h"
#include "U_TVA.h"
#include "U_UtilsDivers.h"
#include "U_ZUBDateHeure.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBImportExport.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBType.h"
#include "U_ZUBValSQL.h"

namespace {

// INT_CPT with the collectives 40 and 41 moved to 401 and 411, before its conversion.
QString CompteAvantConversionDe(QString Compte)
{
    if (Compte == u"G40")
        return QStringLiteral("G401");
    if (Compte == u"G41")
        return QStringLiteral("G411");
    return Compte;
}

// A text that is not blank.
bool Renseigne(const QString& Texte)
{
    return !Texte.trimmed().isEmpty();
}

// An amount field in cents.
Currency Centimes(const QString& Texte)
{
    return StrToCurr(Texte.trimmed()) / 100;
}

QChar Reglement(const QString& Texte)
{
    return Texte.isEmpty() || Texte == u"0" || Texte == u"00" ? QChar(u'R') : Texte.at(0);
}

// A quantity with four implied decimals; a "-" anywhere makes it negative.
Currency Quantite(QString Texte)
{
    if (Texte.isEmpty())
        return Currency();
    const bool negatif = Texte.contains(u'-');
    Texte.remove(u'.').remove(u',').remove(u'-');
    const Currency valeur = StrToCurr(ConvertirNombreSigne(Texte)) / 10000;
    return negatif ? -valeur : valeur;
}

} // namespace

TImportationComptaMelix::TEcritureEnCours::TEcritureEnCours() : InfosEIC(std::make_unique<TInfosEIC>()) {}
TImportationComptaMelix::TEcritureEnCours::~TEcritureEnCours() = default;

QString TImportationComptaMelix::Champ(const QString& Ligne, const QString& Nom, const char* Enregistrement) const
{
    QString valeur;
    ExtraireChamp(Ligne, Nom, valeur, true, QString::fromLatin1(Enregistrement));
    return valeur;
}

void TImportationComptaMelix::ImporterEcriture(QString& Ligne, bool Historique)
{
    TEcritureEnCours e;
    e.Historique = Historique;
    if (!OuvrirEcriture(Ligne, e))
        return;
    for (;;) {
        if (Ligne.startsWith(u'3'))
            break;
        try {
            TraiterLigneEcriture(Ligne, e);
        } catch (const std::exception& erreur) {
            const QString message = MessageException(erreur);
            ++FNbLgnErreur;
            ListeErr.Add(QStringLiteral("ligne %1: %2").arg(NumLgn).arg(message));
            ZUBLog::Signaler(QStringLiteral("ligne %1:").arg(NumLgn) + message);
            ZUBLog::Signaler(Ligne);
        }
        ++NbLignesImport;
        ++(Historique ? NbLigneHisto : NbLigneEcrExercice);
        // An entry cut by the end of the file is closed with the lines it has.
        if (!LireLigne(Ligne))
            break;
    }
    CloreEcriture(e);
}

bool TImportationComptaMelix::OuvrirEcriture(const QString& Ligne, TEcritureEnCours& E)
{
    E.Generateur = E.Historique ? static_cast<IGenererEcriture*>(GE_Histo.get()) : GE_NetNp1.get();
    if (!E.Generateur)
        throw EGestion(QStringLiteral("Aucun générateur d'écritures n'est prêt pour l'import !"));
    IGenererEcriture& g = *E.Generateur;
    if (E.Historique)
        HistoriqueRepris = true;
    g.SetControles(false);
    g.SetMAJBalance(FMajBalanceEnDirect);
    g.SetAnalytique(FRepAnalytique);
    if ((!FMajBalanceEnDirect && !E.Historique) || (E.Historique && CompteCree))
        BalanceARafraichir = true;
    if (!E.Historique) {
        TInfosEIC* infos = E.InfosEIC.get();
        g.SetSurAvantValiderECRITURE(
            [infos](IGenererEcriture&) { infos->MAJInfosEICEcriture(DataModuleBDDCompta().TableECRITURE()); });
        g.SetSurAvantValiderLIGNE_ECRITURE(
            [infos](IGenererEcriture&) { infos->MAJInfosEICLigneEcriture(DataModuleBDDCompta().TableLIGNE_ECRITURE()); });
    }

    E.Journal = Champ(Ligne, QStringLiteral("INT_JAL"));
    if (E.Journal.isEmpty())
        throw EGestion(QStringLiteral("Le code journal ne peut être une chaîne vide !"));
    QString nettoye = E.Journal;
    NettoyerCode(nettoye);
    const QString nature = Champ(Ligne, QStringLiteral("INT_TJL"));
    TZUBTable& journaux = DataModuleBDDCompta().TableJOURNAL();
    if (!journaux.Active())
        journaux.Open();
    bool ok = false;
    E.Nature = nature.toInt(&ok);
    if (!ok)
        E.Nature = journaux.FindKey({Variant(E.Journal)}) ? journaux.FieldByName(QStringLiteral("JNL_NATURE")).AsInteger() : 4;
    CreerJournalImporte(Dossier(), E.Journal, QString::number(E.Nature));

    const QString devise = Champ(Ligne, QStringLiteral("INT_DEVISE"));
    E.Devise = devise.isEmpty() ? MonnaieExercice() : devise.at(0);
    if (E.Devise == u'F')
        throw EGestion(QStringLiteral("Impossible de remonter des lignes en Francs !"));

    int annee = 0, mois = 0, jour = 0;
    LireDateAAMMJJ(Champ(Ligne, QStringLiteral("INT_DAT")), annee, mois, jour);
    TDateTime dateLigne = 0;
    const bool dateValide = TryEncodeDate(annee, mois, jour, dateLigne);
    const TDateTime editionDefinitive = DateEditionDefinitive();
    if (!E.Historique && dateValide && dateLigne <= editionDefinitive && DateDebutExercice() <= editionDefinitive
        && editionDefinitive <= DateFinExercice())
        throw EGestion(QStringLiteral("Impossible de remonter une écriture antérieure à la date d'édition définitive !"));

    const QString eic = Champ(Ligne, QStringLiteral("INT_EIC")).rightJustified(10, u' ');
    const QString ext = Champ(Ligne, QStringLiteral("INT_EXT"));
    E.Extourne = ext.isEmpty() ? eic.at(2) == u'1' : ext == u"O";
    E.Reference = Champ(Ligne, QStringLiteral("INT_REF32"));
    if (E.Reference.isEmpty())
        E.Reference = Champ(Ligne, QStringLiteral("INT_REF"));
    if (E.Reference.isEmpty()) {
        const QString brut = Champ(Ligne, QStringLiteral("INT_EIC"));
        E.Reference = brut.startsWith(QStringLiteral("C$")) ? brut : QString();
        if (Renseigne(eic.left(4))) {
            const qint64 code = qint64(eic.at(1).unicode()) * 256 * 256 * 256 + qint64(eic.at(0).unicode()) * 256 * 256
                                + qint64(eic.at(3).unicode());
            if (code > std::numeric_limits<qint32>::max())
                throw EGestion(QStringLiteral("Le numéro d'audit \"%1\" est hors limites !").arg(eic));
            E.InfosEIC->SetEcrEIC(static_cast<int>(code));
        }
    }
    E.ReferenceGed = Champ(Ligne, QStringLiteral("INT_ECR_GED"));
    if (E.ReferenceGed.isEmpty() && E.Reference.startsWith(QStringLiteral("SBK"))) {
        E.ReferenceGed = E.Reference;
        E.Reference.clear();
    }
    if (E.Reference.startsWith(QStringLiteral("GED"))) {
        E.ReferenceGed = E.Reference;
        E.Reference.clear();
    }

    E.Annee = annee;
    E.Mois = mois;
    E.DateTexte = dateValide ? DateToStr(dateLigne) : Champ(Ligne, QStringLiteral("INT_DAT"));
    const TDateTime debut = DateDebutExercice();
    if (!E.Historique && dateValide && dateLigne < debut) {
        int a, m, j;
        DecodeDate(debut, a, m, j);
        E.Annee = a;
        E.Mois = m;
        E.Deplacee = true;
    }
    if (E.Reference == u"@ZEQ") {
        E.Statut = tesZeq;
        E.Reference.clear();
    } else {
        E.Statut = FStatutImport;
    }
    const QString typeFacture = Champ(Ligne, QStringLiteral("INT_TYPE_FACT"));
    E.TypeFacture = typeFacture.isEmpty() ? -1 : typeFacture.toInt();

    TDateTime dateEcriture = 0;
    if (!TryEncodeDate(E.Annee, E.Mois, jour, dateEcriture))
        throw EGestion(QStringLiteral("La date \"%1\" de l'écriture n'existe pas !").arg(Champ(Ligne, QStringLiteral("INT_DAT"))));
    const TDateTime blocage = DateBlocageEcritures();
    const bool bloquee = ErreurEcrJnlBoque
                         || (!ImportType6 && journaux.FindKey({Variant(E.Journal)})
                             && dateEcriture <= journaux.FieldByName(QStringLiteral("JNL_DATE_BLOQ")).AsDateTime())
                         || (dateEcriture <= blocage && DateBlocageAccesClient());
    if (bloquee) {
        if (!ErreurEcrJnlBoque)
            AjouterCompteRendu(dateEcriture > blocage
                                   ? QStringLiteral("ligne %1: Une écriture correspond à la date de blocage du journal %2!")
                                         .arg(NumLgn).arg(E.Journal)
                                   : QStringLiteral("ligne %1: le cabinet d'expertise comptable a bloqué l'accès aux "
                                                    "écritures antérieures au %2 sur le journal %3!")
                                         .arg(NumLgn).arg(DateToStr(blocage), E.Journal));
        ErreurEcrJnlBoque = true;
        return false;
    }
    if (dateEcriture > DateFinExerciceDecale(1) || EcritureSupANp1) {
        if (!EcritureSupANp1)
            AjouterCompteRendu(
                QStringLiteral("ligne %1: La date d'écriture est supérieure à la fin d'exercice N+1 !").arg(NumLgn));
        EcritureSupANp1 = true;
        return false;
    }

    {
        TTraceSuspendue trace;
        g.InitEcriture(E.Annee, static_cast<quint8>(E.Mois), E.Devise, E.Journal, E.Extourne, E.Reference,
                       E.ReferenceGed, E.Statut, E.TypeFacture, E.InfosEIC->EcrEIC());
    }
    if (DossierVide) {
        auto partiesDate = [](const QString& Texte, int& A, int& M, int& J) {
            TDateTime d = LireDateAAAAMMJJ(Texte);
            if (d == 0)
                d = EncodeDate(1899, 12, 30);
            DecodeDate(d, A, M, J);
        };
        int aVal, mVal, jVal, aSai, mSai, jSai, aJour, mJour, jJour;
        partiesDate(Champ(Ligne, QStringLiteral("INT_DATE_VAL")), aVal, mVal, jVal);
        partiesDate(Champ(Ligne, QStringLiteral("INT_DATE_SAI")), aSai, mSai, jSai);
        DecodeDate(Date(), aJour, mJour, jJour);
        bool fecOk = false;
        const int fec = Champ(Ligne, QStringLiteral("INT_NUM_FEC")).toInt(&fecOk);
        g.AjouterInfosEcriture(g.Ecriture().ECR_CODE, fecOk ? fec : 0, aVal, mVal, jVal, aSai, mSai, jSai, aJour, mJour,
                               jJour, Champ(Ligne, QStringLiteral("INT_COL_VAL")),
                               Champ(Ligne, QStringLiteral("INT_COL_SAI")), CodeCollaborateur());
    }
    return true;
}

void TImportationComptaMelix::TraiterLigneEcriture(const QString& Ligne, TEcritureEnCours& E)
{
    if (Ligne.isEmpty())
        return;
    switch (Ligne.at(0).unicode()) {
    case u'G':
        if (!TypeGOk && PremierPassGed)
            PremierPassageGED();
        if (TypeGOk || DataModuleBDDCommun().ModeAccesClient()) {
            if (E.Historique)
                ImporterLienGEDHisto(Ligne, *GE_Histo);
            else
                ImporterLienGED(Ligne, *E.Generateur);
        }
        return;
    case u'U': ImporterUrl(Ligne, E); return;
    case u'E':
        if (E.Nature != 3)
            ImporterEcheance(Ligne, E);
        return;
    case u'L': ImporterNote(Ligne, E); return;
    default: break;
    }
    const QString compte = Champ(Ligne, QStringLiteral("INT_CPT"));
    if (compte.isEmpty() || compte.startsWith(u'S'))
        return;
    if (compte.startsWith(u'X')) {
        if (!E.SauterAnalytique)
            ImporterLigneAnalytique(compte, E.Jour, Ligne, E);
        return;
    }
    ImporterLigneGenerale(Ligne, E);
}

void TImportationComptaMelix::ImporterLigneGenerale(const QString& Ligne, TEcritureEnCours& E)
{
    if (LigneExclueParAnalytique(Ligne))
        return;
    E.SauterAnalytique = false;
    const QString eic = Champ(Ligne, QStringLiteral("INT_EIC")).rightJustified(10, u' ');
    const QString resaz = Champ(Ligne, QStringLiteral("INT_RESAZ"));
    if (!resaz.isEmpty()) {
        E.InfosEIC->SetEcrEIC(0);
        E.InfosEIC->SetLEInfosEIC(resaz);
    } else {
        E.InfosEIC->SetLEInfosEIC(eic.mid(4) + Champ(Ligne, QStringLiteral("INT_EICCCP")));
    }
    QString compteLu = Champ(Ligne, QStringLiteral("INT_CPT"));
    if (compteLu == u"G40") {
        compteLu = QStringLiteral("G401");
        ++NbCpt40;
    } else if (compteLu == u"G41") {
        compteLu = QStringLiteral("G411");
        ++NbCpt41;
    }
    const TContexteConversion contexte{Dossier(), ListeErr, ListeAvert, NumLgn, FLimiterCodeComptes};
    {
        TTraceSuspendue trace;
        QString erreur;
        E.Compte = ConvertirCodeCompte(compteLu, erreur, contexte);
        if (!erreur.isEmpty()) {
            ListeAvert.Add(QStringLiteral("Erreur Ligne %1 %2").arg(NumLgn).arg(erreur));
            E.Compte = ConvertirCodeCompte(QStringLiteral("G471"), erreur, contexte);
        }
    }
    // The line's own date must exist: a line is never dropped without a word.
    const QString dateLue = Champ(Ligne, QStringLiteral("INT_DAT"));
    const int jour = dateLue.mid(4, 2).toInt();
    TDateTime date = 0;
    if (dateLue.size() != 6 || !TryEncodeDate(E.Annee, E.Mois, jour, date))
        throw EGestion(QStringLiteral("La date \"%1\" de la ligne n'existe pas dans le mois de l'écriture (%2/%3) !")
                           .arg(dateLue)
                           .arg(E.Mois, 2, 10, QChar(u'0'))
                           .arg(E.Annee));
    int jourLigne = jour;
    if (!E.Historique && (E.Deplacee || date < DateDebutExercice())) {
        if (FErreurs)
            ListeAvert.Add(QStringLiteral("La ligne d'écriture saisie initialement au %1 sur le compte \"%2\" dans le journal "
                                          "\"%3\" est déplacée au premier jour de l'exercice !")
                               .arg(E.DateTexte, E.Compte, E.Journal));
        int a, m, j;
        DecodeDate(DateDebutExercice(), a, m, j);
        jourLigne = j;
    }
    QString piece = Champ(Ligne, QStringLiteral("INT_PIE3"));
    if (piece.isEmpty())
        piece = Champ(Ligne, QStringLiteral("INT_PIE2"));
    if (piece.isEmpty())
        piece = Champ(Ligne, QStringLiteral("INT_PIE"));
    piece = TZUBExportFEC::TraiterCaracSpeciauxFEC(piece).trimmed();
    AjouterLigneGenerale(Ligne, E, jourLigne, piece);
}

void TImportationComptaMelix::AjouterLigneGenerale(const QString& Ligne, TEcritureEnCours& E, int Jour,
                                                    const QString& Piece)
{
    IGenererEcriture& g = *E.Generateur;
    const QString facture = Champ(Ligne, QStringLiteral("INT_FACT"));
    if (!facture.isEmpty())
        ModifierParametre(QStringLiteral("PAR_NUM_FACT"), QStringLiteral("O"));
    if (!E.Historique && IncrementerNumeroPiece(Piece) != Piece && Piece > DerPiece.Values(E.Journal))
        DerPiece.SetValues(E.Journal, Piece);
    const QString lib2 = Champ(Ligne, QStringLiteral("INT_LIB2"));
    const QString libelle = Renseigne(lib2) ? lib2 : Champ(Ligne, QStringLiteral("INT_LIB"));
    QString lettrage = Champ(Ligne, QStringLiteral("INT_LET_CODE")).trimmed();
    if (lettrage.size() > 4)
        lettrage = lettrage.mid(1, 4);
    if (lettrage.isEmpty())
        lettrage = Champ(Ligne, QStringLiteral("INT_NLET"));
    bool partiel = false;
    if (Champ(Ligne, QStringLiteral("INT_LET_PARTIEL")) == u"O") {
        partiel = !lettrage.isEmpty() && LettragePartielActif();
        if (!partiel)
            lettrage.clear();
    }
    const QString uni = Champ(Ligne, QStringLiteral("INT_UNI"));
    const QString unite = Renseigne(uni) ? uni : Champ(Ligne, QStringLiteral("INT_QTU"));
    const QString unite2 = Champ(Ligne, QStringLiteral("INT_UNI2"));
    for (const QString& code : {unite, unite2})
        if (!code.isEmpty() && ListeUnite.IndexOf(code) < 0) {
            ListeUnite.Add(code);
            ListeInsertUnite.Add(QStringLiteral("INSERT INTO UNITE (UN_CODE, UN_LIB) VALUES (%1, %1)")
                                     .arg(ZUBValSQLJet::Texte(code)));
        }
    const QString rapDor = Champ(Ligne, QStringLiteral("INT_RAPDOR"));
    TDateTime rapprochement = 0;
    if (!rapDor.isEmpty() && rapDor != u"000000") {
        const int annee = rapDor.left(4).toInt(), mois = rapDor.mid(4, 2).toInt();
        if (!TryEncodeDate(annee, mois, NbJoursDansMois(mois, annee), rapprochement))
            throw EGestion(QStringLiteral("La date de rapprochement \"%1\" n'existe pas !").arg(rapDor));
    }
    const QString ancien = Champ(Ligne, QStringLiteral("INT_ANCIEN"));
    TDateTime anciennete = 0;
    if (!ancien.isEmpty() && ancien != u"0000")
        anciennete = DateDebutExercice() - StrToInt(ancien.trimmed());
    const QString int50 = Champ(Ligne, QStringLiteral("INT_INT_50"));
    CreerCompteImporte(Dossier(), E.Compte, int50.isEmpty() ? Champ(Ligne, QStringLiteral("INT_INT")) : int50, CompteCree);
    if (!lettrage.isEmpty() && !EstCompteTiers(E.Compte))
        AjouterCompteALettrer(E.Compte);
    const bool premierLettrage = Champ(Ligne, QStringLiteral("INT_LP1")) == u"*" && !lettrage.isEmpty();
    const QString longMt = Champ(Ligne, QStringLiteral("INT_LONG_MT"));
    const Currency montant =
        Centimes(Renseigne(longMt) && StrToCurr(longMt.trimmed()) != Currency() ? longMt : Champ(Ligne, QStringLiteral("INT_MT")));
    E.Debit = E.Credit = Currency();
    const QString sens = Champ(Ligne, QStringLiteral("INT_DC"));
    if (sens == u"0" || sens == u"1" || sens == u"2" || sens == u"3") {
        E.Positif = sens == u"0" || sens == u"1";
        E.CoteDebit = sens == u"0" || sens == u"2";
        (E.CoteDebit ? E.Debit : E.Credit) = E.Positif ? montant : -montant;
    }
    QString codeTVA = Champ(Ligne, QStringLiteral("INT_TVA"));
    if (codeTVA.isEmpty() && EstCompteHT(E.Compte)) {
        TZUBTable& comptes = DataModuleBDDCompta().TableCOMPTE();
        codeTVA = comptes.FindKey({Variant(E.Compte)}) ? comptes.FieldByName(QStringLiteral("TVA_CODE")).AsString() : QString();
    }
    const QChar regl = Reglement(Champ(Ligne, QStringLiteral("INT_REG")));
    const Currency quantite = Quantite(Champ(Ligne, QStringLiteral("INT_QTE")));
    const QString qte2 = Champ(Ligne, QStringLiteral("INT_QTE2"));
    Currency quantite2;
    if (!qte2.isEmpty() && unite != unite2)
        quantite2 = Quantite(qte2);
    if (unite == unite2 && !unite.isEmpty())
        ListeAvert.Add(QStringLiteral("Erreur Ligne %1 : La même unité est renseignée sur les deux quantités.").arg(NumLgn));
    double taux = 1.0;
    if (E.Devise != u'E') {
        QString texte = Champ(Ligne, QStringLiteral("INT_TAUX")).trimmed();
        if (!texte.isEmpty()) {
            texte.replace(u',', u'.');
            taux = texte.contains(u'.') ? texte.toDouble()
                                        : StrToCurr(ConvertirNombreSigne(texte)).ToDouble() / 100000.0;
        } else {
            TDateTime dateLigne = 0;
            TryEncodeDate(E.Annee, E.Mois, Jour, dateLigne);
            taux = TauxParite(QString(E.Devise), false, dateLigne);
        }
    }
    E.Taux = taux;
    E.Jour = Jour;
    const TDateTime dateTVA = LireDateAAAAMMJJ(Champ(Ligne, QStringLiteral("INT_DATE_TVA")));
    const QString libre1 = ValeurChampLibre(1, Ligne, E.Compte, E);
    const QString libre2 = ValeurChampLibre(2, Ligne, E.Compte, E);
    const TDateTime dateLettrage = ImportType6 ? LireDateAAAAMMJJ(Champ(Ligne, QStringLiteral("INT_DATE_LET"))) : TDateTime(0);
    {
        TTraceSuspendue trace;
        g.AjouterLigne(static_cast<quint8>(Jour), Piece, facture, libelle, lettrage, premierLettrage, rapprochement,
                       anciennete, E.Debit, E.Credit, E.Compte, 0, 0, 0, 0, regl, codeTVA, quantite, unite,
                       Champ(Ligne, QStringLiteral("INT_CPT_TRF")), Champ(Ligne, QStringLiteral("INT_LE_GED")), taux,
                       dateTVA, QString(), partiel, libre1, libre2, quantite2, unite2, dateLettrage,
                       E.InfosEIC->LEInfosEIC(), -1);
    }
    const QChar premier = E.Compte.isEmpty() ? QChar() : E.Compte.at(0);
    E.TypeCompteEcheance = premier == u'C' || premier == u'F' ? premier
                           : E.Compte.startsWith(QStringLiteral("40")) ? QChar(u'F')
                           : E.Compte.startsWith(QStringLiteral("41")) ? QChar(u'C')
                                                                        : QChar(u'G');
    if (!E.Historique && E.Nature == 3 && (SaisieEncaissementClient() || SaisieEncaissementFournisseur()))
        RepartirTVAEncaissement(CompteAvantConversionDe(Champ(Ligne, QStringLiteral("INT_CPT"))), E);
    const QString echeance = Champ(Ligne, QStringLiteral("INT_ECH"));
    if (!echeance.isEmpty() && echeance != u"000000") {
        int a, m, j;
        LireDateAAMMJJ(echeance, a, m, j);
        g.AjouterEcheance(g.NbLignes() - 1, EncodeDate(a, m, j),
                          MontantEcheance(E.Debit != Currency() ? E.Debit : E.Credit, E), 0, 0, 0, regl, false);
    }
    if (!Champ(Ligne, QStringLiteral("INT_ANA1")).isEmpty()) {
        ImporterLigneAnalytique(QStringLiteral("X"), Jour, Ligne, E);
        E.SauterAnalytique = true;
    }
    if (!lettrage.isEmpty() && !E.Historique && !partiel)
        DictSoldeLettrage[E.Compte + QStringLiteral("£¤") + lettrage] += g.ObtenirSoldePivot();
    ++NbLigIN;
    ReporterBordereau(Ligne, E);
}

// Due dates: a customer's amount is negated on the credit side of a sales journal and on the
// debit side of a treasury journal; a supplier's on the debit side of a purchase journal and on
// the credit side of a treasury journal.
Currency TImportationComptaMelix::MontantEcheance(Currency Montant, const TEcritureEnCours& E) const
{
    bool negatif = false;
    if (E.TypeCompteEcheance == u'C')
        negatif = (E.Nature == 2 && !E.CoteDebit) || (E.Nature == 3 && E.CoteDebit);
    else if (E.TypeCompteEcheance == u'F')
        negatif = (E.Nature == 1 && E.CoteDebit) || (E.Nature == 3 && !E.CoteDebit);
    return negatif ? -Montant : Montant;
}

void TImportationComptaMelix::ImporterEcheance(const QString& Ligne, TEcritureEnCours& E)
{
    const char* layout = "COMPTA_ENREG_TYPE_E";
    const QString date = Champ(Ligne, QStringLiteral("INE_DAT"), layout);
    if (date.isEmpty() || date == u"000000")
        return;
    int a, m, j;
    LireDateAAMMJJ(date, a, m, j);
    TDateTime echeance = 0;
    if (!TryEncodeDate(a, m, j, echeance))
        throw EGestion(QStringLiteral("La date d'échéance \"%1\" n'existe pas !").arg(date));
    Currency montant = Centimes(Champ(Ligne, QStringLiteral("INE_MT"), layout));
    if (!E.Positif)
        montant = -montant;
    IGenererEcriture& g = *E.Generateur;
    g.AjouterEcheance(g.NbLignes() - 1, echeance, MontantEcheance(montant, E), 0, 0, 0,
                      Reglement(Champ(Ligne, QStringLiteral("INE_REG"), layout)), false);
}

void TImportationComptaMelix::ImporterNote(const QString& Ligne, TEcritureEnCours& E)
{
    const char* layout = "COMPTA_ENREG_TYPE_L";
    QString note = Champ(Ligne, QStringLiteral("INL_NOTE"), layout);
    const QString cible = Champ(Ligne, QStringLiteral("INL_EL"), layout);
    IGenererEcriture& g = *E.Generateur;
    if (E.Historique) {
        if (cible == u"E")
            g.AjouterNoteEcriture(note, GE_Histo->LireEcritureHisto().ECR_CODE);
        else if (cible == u"L")
            g.AjouterNoteLigneEcriture(note, GE_Histo->LireDerHleCode());
        return;
    }
    note = ZUBMemo::Formater(note.replace(QStringLiteral("'CRLF'"), QStringLiteral("\r\n")));
    if (cible == u"E") {
        g.AjouterNoteEcriture(note, g.Ecriture().ECR_CODE);
        TableEcrARafraichir = true;
    } else if (cible == u"L" && g.NbLignes() > 0) {
        g.AjouterNoteLigneEcriture(note, g.LLignes(g.NbLignes() - 1).LE_CODE);
    }
}

void TImportationComptaMelix::ImporterUrl(const QString& Ligne, TEcritureEnCours& E)
{
    const char* layout = "COMPTA_ENREG_TYPE_U";
    const QString url = Champ(Ligne, QStringLiteral("INU_URL"), layout);
    const QString cible = Champ(Ligne, QStringLiteral("INU_EL"), layout);
    IGenererEcriture& g = *E.Generateur;
    if (E.Historique) {
        if (cible == u"E")
            g.AjouterUrlEcriture(url, GE_Histo->LireEcritureHisto().ECR_CODE, false);
        else if (cible == u"L")
            g.AjouterUrlLigneEcriture(url, GE_Histo->LireDerHleCode(), false);
    } else if (cible == u"E") {
        g.AjouterUrlEcriture(url, g.Ecriture().ECR_CODE, false);
        TableEcrARafraichir = true;
    } else if (cible == u"L" && g.NbLignes() > 0) {
        g.AjouterUrlLigneEcriture(url, g.LLignes(g.NbLignes() - 1).LE_CODE, false);
    }
    TZUBTable& parametres = DataModuleBDDCompta().TablePARAMETRE();
    if (!parametres.IsEmpty() && !parametres.FieldByName(QStringLiteral("PAR_URL_PIECE")).AsBoolean()) {
        ZUBBdd::EditerEnreg(parametres);
        parametres.FieldByName(QStringLiteral("PAR_URL_PIECE")).SetAsBoolean(true);
        ZUBBdd::ValiderEnreg(parametres);
    }
}

QString TImportationComptaMelix::ValeurChampLibre(int Numero, const QString& Ligne, const QString& Compte,
                                                  const TEcritureEnCours& E)
{
    const QString valeur = Champ(Ligne, QStringLiteral("INT_LIBRE_%1").arg(Numero));
    if (!Renseigne(valeur))
        return QString();
    TZUBTable& saisie = DataModuleBDDCompta().TablePARAMETRE_SAISIE();
    if (!saisie.Active())
        saisie.Open();
    if (saisie.IsEmpty())
        return QString();
    auto parametre = [&saisie, Numero](const char* Suffixe) {
        return saisie.FieldByName(QStringLiteral("PS_CHAMP_LIBRE%1_%2").arg(Numero).arg(QString::fromLatin1(Suffixe))).AsString();
    };
    const QString types = parametre("TYPE_CPT");
    const QString natures = parametre("NAT_JNX");
    const bool compte = (types.contains(u'C') && EstCompteCharge(Compte)) || (types.contains(u'P') && EstCompteProduit(Compte))
                        || (types.contains(u'B') && EstCompteBilan(Compte));
    const bool journal =
        natures.contains(u'T') || (natures.contains(u'A') && E.Nature == 1) || (natures.contains(u'V') && E.Nature == 2);
    if (!compte || !journal)
        return QString();
    if (parametre("NATURE") != u"M")
        return valeur;
    bool nombre = false;
    const double montant = QString(valeur).trimmed().replace(u',', u'.').toDouble(&nombre);
    if (!nombre) {
        if (FErreurs)
            ListeAvert.Add(QStringLiteral("La valeur saisie %1 pour le champs libre du compte %2 n'est pas un montant")
                               .arg(valeur, Compte));
        return QString();
    }
    const int decimales = parametre("NB_DEC").toInt();
    return decimales == 0 || decimales == 2 || decimales == 4 ? FloatToStrF(montant, ffFixed, 18, decimales) : valeur;
}

void TImportationComptaMelix::RepartirTVAEncaissement(const QString& CompteLigne, const TEcritureEnCours& E)
{
    TZUBTable& comptes = DataModuleBDDCompta().TableCOMPTE();
    if (!comptes.FindKey({Variant(CompteLigne)}) || comptes.FieldByName(QStringLiteral("CPT_TYPE_TVA")).AsString() != u"E")
        return;
    const QString reference = comptes.FieldByName(QStringLiteral("CPT_COMPTE_REF")).AsString();
    if (reference.isEmpty() || !comptes.FindKey({Variant(reference)}))
        return;
    const bool annuelle = TypeDeclarationTVADossier() != 0;
    const QString case_ = comptes.FieldByName(annuelle ? QStringLiteral("CPT_CA12") : QStringLiteral("CPT_CA3")).AsString();
    const QString codeTVA = comptes.FieldByName(QStringLiteral("TVA_CODE")).AsString();
    QString caseDeduction;
    TZUBTable& tva = DataModuleBDDCompta().TableTVA();
    if (!tva.Active())
        tva.Open();
    if (!codeTVA.isEmpty() && tva.Locate(QStringLiteral("TVA_CODE"), {Variant(codeTVA)}))
        caseDeduction = tva.FieldByName(annuelle ? QStringLiteral("TVA_CA12_DED") : QStringLiteral("TVA_CA3_DED")).AsString();
    if (codeTVA.isEmpty())
        return;
    IGenererEcriture& g = *E.Generateur;
    const TLigneEcriture ligne = g.LLignes(g.NbLignes() - 1);
    TDateTime date = 0;
    TryEncodeDate(E.Annee, E.Mois, ligne.LE_JOUR, date);
    const Currency debit = ConvertirMontant(MonnaieExercice(), E.Devise, date, ligne.LE_DEB_ORG, ligne.LE_TAUX);
    const Currency credit = ConvertirMontant(MonnaieExercice(), E.Devise, date, ligne.LE_CRE_ORG, ligne.LE_TAUX);
    if (!case_.isEmpty() && (TypeCompte(CompteLigne) == u'C' || EstCompteAcompteClient(CompteLigne)))
        g.AjouterRepartTVA(g.NbLignes() - 1, tedEncaissement, case_, codeTVA, debit != Currency() ? -debit : credit, 0,
                           QString());
    else if (!caseDeduction.isEmpty())
        g.AjouterRepartTVA(g.NbLignes() - 1, tedDecaissement, caseDeduction, codeTVA,
                           credit != Currency() ? -credit : debit, 0, QString());
}

void TImportationComptaMelix::AjouterCompteALettrer(const QString& Compte)
{
    TZUBTable& comptes = DataModuleBDDCompta().TableCOMPTE();
    if (comptes.FindKey({Variant(Compte)}) && comptes.FieldByName(QStringLiteral("CPT_LETTRABLE")).AsString() != u"O"
        && ListeCptALettrerO.IndexOf(Compte) < 0)
        ListeCptALettrerO.Add(Compte);
}

// Entries of more than 30 000 lines go on in a new entry: the balance so far is carried over
// through the suspense account, credited in the first and debited in the next.
void TImportationComptaMelix::ReporterBordereau(const QString& Ligne, TEcritureEnCours& E)
{
    if (NbLigIN <= 30000)
        return;
    IGenererEcriture& g = *E.Generateur;
    if (CompteAttente.isEmpty()) {
        auto requete = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"),
                                            QStringLiteral("SELECT CPT_CODE FROM COMPTE WHERE CPT_CODE LIKE \"471*\""), true);
        if (requete->IsEmpty()) {
            ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"),
                                QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB, CPT_CATEG) VALUES(\"471\", "
                                               "\"Compte attente\", \"G\")"));
            CompteAttente = QStringLiteral("471");
        } else {
            CompteAttente = requete->FieldByName(QStringLiteral("CPT_CODE")).AsString();
        }
    }
    const Currency solde = g.Solde();
    const QString libelle = QStringLiteral("Report du bordereau d'import");
    const Currency zero;
    g.AjouterLigne(static_cast<quint8>(E.Jour), QString(), QString(), libelle, solde < zero ? -solde : zero,
                   solde > zero ? solde : zero, CompteAttente, QString(), 1.0, 0, u'R', zero, QString(), QString(),
                   QString(), false, zero, QString(), QString());
    if (g.NbLignes() > 0)
        g.Valider(false);
    int annee = 0, mois = 0, jour = 0;
    LireDateAAMMJJ(Champ(Ligne, QStringLiteral("INT_DAT")), annee, mois, jour);
    g.InitEcriture(annee, static_cast<quint8>(mois), MonnaieExercice(), E.Journal, false, QString(), QString(), E.Statut,
                   E.TypeFacture, E.InfosEIC->EcrEIC());
    g.AjouterLigne(static_cast<quint8>(E.Jour), QString(), QString(), libelle, solde > zero ? solde : zero,
                   solde < zero ? -solde : zero, CompteAttente, QString(), 1.0, 0, u'R', zero, QString(), QString(),
                   QString(), false, zero, QString(), QString());
    NbLigIN = 1;
}

void TImportationComptaMelix::CloreEcriture(TEcritureEnCours& E)
{
    IGenererEcriture& g = *E.Generateur;
    const Currency solde = g.Solde();
    const Currency zero;
    if (solde != zero) {
        ++NbLgnEquilibrage;
        CreerCompteImporte(Dossier(), QStringLiteral("471"), QStringLiteral("Compte d'attente"), CompteCree);
        double taux = 1.0;
        if (E.Devise != MonnaieExercice())
            taux = E.Historique || g.NbLignes() <= 0 ? E.Taux : g.LLignes(g.NbLignes() - 1).LE_TAUX;
        const int jour = E.Historique || g.NbLignes() <= 0 ? 1 : g.LLignes(g.NbLignes() - 1).LE_JOUR;
        g.AjouterLigne(static_cast<quint8>(jour), QString(), QString(), QStringLiteral("Rééquilibrage d'écriture"),
                       solde < zero ? -solde : zero, solde > zero ? solde : zero, QStringLiteral("471"), QString(), taux,
                       0, u'R', zero, QString(), QString(), QString(), false, zero, QString(), QString());
    }
    g.Valider(false);
    ++NbEcr;
}

void TImportationComptaMelix::MAJDernieresPieces()
{
    TZUBTable& journaux = DataModuleBDDCompta().TableJOURNAL();
    if (!journaux.Active())
        journaux.Open();
    for (int i = 0; i < DerPiece.Count(); ++i) {
        const QString journal = DerPiece.Names(i);
        const QString piece = DerPiece.ValueFromIndex(i);
        if (!journaux.FindKey({Variant(journal)}))
            throw EGestion(QStringLiteral("Journal \"%1\" non trouvé !").arg(journal));
        if (piece > journaux.FieldByName(QStringLiteral("JNL_DER_PIECE")).AsString()) {
            ZUBBdd::EditerEnreg(journaux);
            journaux.FieldByName(QStringLiteral("JNL_DER_PIECE")).SetAsString(piece);
            ZUBBdd::ValiderEnreg(journaux);
        }
    }
}

// The archived totals of the exercises before N, rebuilt from the history entries. An exercise
// the dossier does not define is taken as the year before the next one, as long as history
// entries fall in it.
void TImportationComptaMelix::ReconstituerArchivageHisto()
{
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    TStringList requetes;
    bool dernierDefini = true;
    TDateTime debutSuivant = DateDebutExercice();
    for (int i = 1; i <= 9; ++i) {
        TDateTime debut = DateDebutExerciceNMoins(i), fin = DateFinExerciceNMoins(i);
        dernierDefini = fin != 0;
        if (!dernierDefini) {
            fin = debutSuivant - 1;
            debut = ZUBDateHeure::DatePlusNAnnee(debutSuivant, -1);
        }
        debutSuivant = debut;
        int ad, md, jd, af, mf, jf;
        DecodeDate(debut, ad, md, jd);
        DecodeDate(fin, af, mf, jf);
        auto totaux = ZUBBdd::CreerRequete(
            QStringLiteral("DB_D_COMPTA"),
            QStringLiteral("SELECT CPT_CODE, SUM(HLE_DEB_PIV) AS DEBIT, SUM(HLE_CRE_PIV) AS CREDIT FROM HISTO_ECRITURE INNER "
                           "JOIN HISTO_LIGNE_ECRITURE ON HISTO_ECRITURE.HE_CODE = HISTO_LIGNE_ECRITURE.HE_CODE WHERE "
                           "(DATESERIAL(HE_ANNEE, HE_MOIS, HLE_JOUR) >= DATESERIAL(%1, %2, %3)) AND (DATESERIAL(HE_ANNEE, "
                           "HE_MOIS, HLE_JOUR) <= DATESERIAL(%4, %5, %6)) GROUP BY CPT_CODE")
                .arg(ad).arg(md).arg(jd).arg(af).arg(mf).arg(jf),
            true);
        if (!dernierDefini) {
            if (totaux->IsEmpty())
                break;
            ModifierParametre(QStringLiteral("PAR_DEB_EX%1").arg(i), DateToStr(debut));
            ModifierParametre(QStringLiteral("PAR_FIN_EX%1").arg(i), DateToStr(fin));
        }
        for (totaux->First(); !totaux->Eof(); totaux->Next()) {
            const QString compte = totaux->FieldByName(QStringLiteral("CPT_CODE")).AsString();
            const QString debit = ZUBValSQL::Monnaie(totaux->FieldByName(QStringLiteral("DEBIT")).AsCurrency());
            const QString credit = ZUBValSQL::Monnaie(totaux->FieldByName(QStringLiteral("CREDIT")).AsCurrency());
            if (TableARCHIVAGE && TableARCHIVAGE->FindKey({Variant(mf), Variant(af), Variant(compte)}))
                requetes.Add(QStringLiteral("UPDATE ARCHIVAGE SET ARC_DEB_CUM = %1, ARC_CRE_CUM = %2 WHERE (ARC_ANNEE = %3) "
                                            "AND (ARC_MOIS = %4) AND (CPT_CODE = %5)")
                                 .arg(debit, credit).arg(af).arg(mf).arg(ZUBValSQLJet::Texte(compte)));
            else
                requetes.Add(QStringLiteral("INSERT INTO ARCHIVAGE (ARC_ANNEE, ARC_MOIS, CPT_CODE, ARC_DEB_CUM, ARC_CRE_CUM) "
                                            "VALUES (%1, %2, %3, %4, %5)")
                                 .arg(af).arg(mf).arg(ZUBValSQLJet::Texte(compte), debit, credit));
        }
    }
    if (requetes.Count() > 0) {
        TZUBBlocTransactionnel bloc(module.DatabaseD_COMPTA());
        for (int i = 0; i < requetes.Count(); ++i)
            ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"), requetes[i]);
        bloc.Valider();
        if (TableARCHIVAGE)
            TableARCHIVAGE->Refresh();
        if (module.TableARCHIVAGE().Active())
            module.TableARCHIVAGE().Refresh();
    }
    if (!dernierDefini)
        module.MAJParametres();
}
