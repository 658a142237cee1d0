// The records of an exported entry, laid out on the interface import's type-2 layout.

#include "U_GenEcrExport.h"

#include "CodePage.h"
#include "Exceptions.h"
#include "U_IntMelix.h"
#include "U_ZUBType.h"

#include <QFile>
#include <QHash>
#include <QStringList>

namespace {

using TValeurs = QHash<QString, QString>;

// The fields of the type-2 layout up to and including Dernier, each value cut or padded.
QString Disposer(const TValeurs& Valeurs, const char* Dernier)
{
    // The layout gives the order, since a QHash has none. A field without a value in Valeurs comes
    // out as blanks, and so does one whose key is misspelt by the caller, without an error.
    QString enregistrement;
    for (const TChamp& champ : TEnregistrement(COMPTA_ENREG_TYPE_2)) {
        // Cut from the right, then padded: in a field of 5, "ABCDEFG" gives "ABCDE" and "AB" gives
        // "AB" with three blanks. Every later field depends on these exact widths for its
        // position.
        const QString valeur = Valeurs.value(QString::fromLatin1(champ.Src)).left(champ.Taille);
        enregistrement += valeur.leftJustified(champ.Taille, u' ');
        // Tested after the field is added, so Dernier is part of the record. A name the layout
        // does not hold would let the record run through all its fields.
        if (qstrcmp(champ.Src, Dernier) == 0)
            break;
    }
    return enregistrement;
}

// Six digits without the century: 5 March 2024 gives "240305". The zero padding keeps the width
// constant for one-digit months and days.
QString DateAAMMJJ(int Annee, int Mois, int Jour)
{
    return QStringLiteral("%1%2%3")
        .arg(Annee % 100, 2, 10, QChar(u'0'))
        .arg(Mois, 2, 10, QChar(u'0'))
        .arg(Jour, 2, 10, QChar(u'0'));
}

// Direction code (0 debit, 1 credit, plus 2 for a negative amount) and the amount without sign.
void MontantEtSens(Currency Debit, Currency Credit, QString& Sens, QString& Texte)
{
    // The debit wins whenever it is not zero, and the credit is then ignored. A debit of -12.50
    // gives code 2 and 12.50, a credit of 40 gives 1 and 40, a credit of -40 gives 3 and 40. With
    // both at zero the code is 1.
    int sens = 0;
    Currency montant = Debit;
    if (Debit == Currency()) {
        sens = 1;
        montant = Credit;
    }
    if (montant < Currency()) {
        sens += 2;
        montant = -montant;
    }
    Sens = QString::number(sens);
    Texte = ZUBCobol::Convertir(montant, 12);
}

// The values a line record and its analytic records share. The date joins the entry's year and
// month to the line's day, so an analytic row carries the same date as its line.
TValeurs ValeursCommunes(const TEcriture& Ecriture, const TLigneEcriture& Ligne)
{
    TValeurs valeurs;
    valeurs[QStringLiteral("INT_TYP")] = QStringLiteral("2");
    valeurs[QStringLiteral("INT_JL")] = QStringLiteral("00");
    valeurs[QStringLiteral("INT_DAT")] = DateAAMMJJ(Ecriture.ECR_ANNEE, Ecriture.ECR_MOIS, Ligne.LE_JOUR);
    valeurs[QStringLiteral("INT_ANO")] = QStringLiteral("0");
    valeurs[QStringLiteral("INT_DEVISE")] = Ecriture.ECR_MON;
    return valeurs;
}

} // namespace

QString EnregistrementLigneIN(const TEcriture& Ecriture, const TLigneEcriture& Ligne, QChar NatureJournal,
                              const QString& LibelleCompte)
{
    TValeurs v = ValeursCommunes(Ecriture, Ligne);
    v[QStringLiteral("INT_LIB")] = Ligne.LE_LIB;
    // An account that EstCompteTiers does not recognise gets a "G" in front: "601000" becomes
    // "G601000". The code must therefore arrive without any label attached.
    v[QStringLiteral("INT_CPT")] = EstCompteTiers(Ligne.CPT_CODE) ? Ligne.CPT_CODE : QStringLiteral("G") + Ligne.CPT_CODE;
    MontantEtSens(Ligne.LE_DEB_ORG, Ligne.LE_CRE_ORG, v[QStringLiteral("INT_DC")], v[QStringLiteral("INT_MT")]);
    QString echeance = QStringLiteral("000000");
    // The record has room for one due date, the first of the list. A missing or empty list keeps
    // the six zeros, and the count is tested before index 0 is read.
    if (Ligne.ListeEcheances && Ligne.ListeEcheances->Count() > 0) {
        int annee = 0, mois = 0, jour = 0;
        DecodeDate(Ligne.ListeEcheances->LEcheances(0).ECH_DATE, annee, mois, jour);
        echeance = DateAAMMJJ(annee, mois, jour);
    }
    v[QStringLiteral("INT_ECH")] = echeance;
    // Two characters in both cases: "00" without a payment letter, else the letter and a blank.
    v[QStringLiteral("INT_REG")] = Ligne.LE_REGL.isNull() || Ligne.LE_REGL == u' ' ? QStringLiteral("00")
                                                                                   : QString(Ligne.LE_REGL) + u' ';
    v[QStringLiteral("INT_INT")] = LibelleCompte;
    v[QStringLiteral("INT_JAL")] = Ecriture.JNL_CODE;
    v[QStringLiteral("INT_TJL")] = NatureJournal;
    v[QStringLiteral("INT_LP1")] = Ligne.LE_LETP1 ? QStringLiteral("*") : QString();
    v[QStringLiteral("INT_PIE2")] = Ligne.LE_PIECE;
    v[QStringLiteral("INT_REF")] = Ecriture.ECR_REF;
    v[QStringLiteral("INT_TVA")] = Ligne.TVA_CODE;
    v[QStringLiteral("INT_CPT_TRF")] = Ligne.LE_CPT_TRF;
    v[QStringLiteral("INT_REF32")] = Ecriture.ECR_REF;
    v[QStringLiteral("INT_EXT")] = Ecriture.ECR_EXT ? QStringLiteral("O") : QStringLiteral("N");
    v[QStringLiteral("INT_QTE")] = ZUBCobol::Convertir(Ligne.LE_QTE, 12);
    v[QStringLiteral("INT_ECR_GED")] = Ecriture.ECR_GED;
    v[QStringLiteral("INT_LE_GED")] = Ligne.LE_GED;
    v[QStringLiteral("INT_PIE3")] = Ligne.LE_PIECE;
    // The label given to INT_LIB goes here as well, each field cutting it to its own width. The
    // piece and the reference are repeated in the same way.
    v[QStringLiteral("INT_LIB2")] = Ligne.LE_LIB;
    v[QStringLiteral("INT_UNI")] = Ligne.UN_CODE;
    v[QStringLiteral("INT_LET_CODE")] = Ligne.LE_LET;
    return Disposer(v, "INT_LET_CODE");
}

QString EnregistrementAnalytiqueIN(const TEcriture& Ecriture, const TLigneEcriture& Ligne,
                                   const TAnalytique& Analytique)
{
    TValeurs v = ValeursCommunes(Ecriture, Ligne);
    // No account is named here: the row belongs to the line whose record comes before it, so the
    // order set by ExporterEcritureIN must be kept.
    v[QStringLiteral("INT_CPT")] = QStringLiteral("X");
    MontantEtSens(Analytique.ANA_DEB, Analytique.ANA_CRE, v[QStringLiteral("INT_DC")], v[QStringLiteral("INT_MT")]);
    v[QStringLiteral("INT_ECH")] = QStringLiteral("000000");
    v[QStringLiteral("INT_REG")] = QStringLiteral("00");
    v[QStringLiteral("INT_LONG_ANA1")] = Analytique.ANA_N1;
    v[QStringLiteral("INT_LONG_ANA2")] = Analytique.ANA_N2;
    v[QStringLiteral("INT_LONG_ANA3")] = Analytique.ANA_N3;
    return Disposer(v, "INT_LONG_ANA3");
}

void AjouterBlocIN(const QString& Fichier, const QStringList& Enregistrements)
{
    // Opened without text mode, so the CR LF added below is written as it stands on every
    // platform. Append keeps the entries already in the file.
    QFile fichier(Fichier);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Append))
        throw EInOutError(QStringLiteral("Impossible d'ouvrir le fichier \"%1\" : %2").arg(Fichier, fichier.errorString()));
    // Encoded whole before the single write, so an exception during encoding adds nothing to the
    // file.
    QByteArray bloc;
    for (const QString& enregistrement : Enregistrements)
        bloc += CodePage::EncoderOem(enregistrement) + "\r\n";
    // QFile buffers what it is given: a full disk may show only at the flush, so both results are
    // tested.
    if (fichier.write(bloc) != bloc.size() || !fichier.flush())
        throw EInOutError(QStringLiteral("Erreur d'écriture du fichier \"%1\" : %2").arg(Fichier, fichier.errorString()));
}
