#pragma once
// One dossier's entries as a firm's accounting export gives them: two years (Annee - 1 and Annee),
// each month's purchases ("AC"), sales ("VT") and bank ("BQ") in runs of their own, sorted by
// journal within the month. An invoice is an entry of three lines under a reference of its own
// (charge or sale, VAT, and the supplier's or client's account with its due date, among 500
// suppliers and 2 000 clients); a bank entry settles a client. Each month's journal is thus one
// long run whose entries write all over a base that grows month after month, as a firm's do.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <stdexcept>

inline void GenererEntreesCabinet(const QString& Chemin, int NbLignes, const QString& Dossier, int Annee)
{
    QFile f(Chemin);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("écriture impossible");
    const int parMois = NbLignes / 24 + 1;
    int lignes = 0;
    int numero = 0;
    QByteArray tampon;
    const auto ecrire = [&](const char* Journal, const QString& Date, const QString& Reference, const QString& Compte,
                            const QString& LibelleA, const QString& LibelleB, const QString& Debit, const QString& Credit,
                            const QString& Echeance) {
        if (lignes == NbLignes)
            return;
        tampon += QStringLiteral("%1;%2;%3;%4;%5;%6;%7;%8;%9;")
                      .arg(Dossier, QLatin1String(Journal), Date, Reference, Compte, LibelleA, LibelleB, Debit, Credit)
                      .toUtf8()
                  + Echeance.toUtf8() + ";\r\n";
        ++lignes;
    };
    const auto montant = [](int Euros, int Centimes) {
        return QString::number(Euros) + u',' + QStringLiteral("%1").arg(Centimes, 2, 10, QChar(u'0'));
    };
    for (int n = 0; n < 24 && lignes < NbLignes; ++n) {
        const int annee = Annee - 1 + n / 12, mois = 1 + n % 12;
        const auto jour = [&](int Numero, int Decalage) {
            const int m = (mois - 1 + Decalage) % 12 + 1, a = annee + (mois - 1 + Decalage) / 12;
            return QStringLiteral("%1/%2/%3").arg(1 + Numero % 28, 2, 10, QChar(u'0')).arg(m, 2, 10, QChar(u'0')).arg(a);
        };
        // Purchases and sales take two fifths of the month's lines each, the bank the fifth left.
        for (int debut = lignes; lignes < NbLignes && (lignes - debut) * 5 < parMois * 2;) {
            ++numero;
            const int ht = 100 + numero % 9000, tva = ht / 5;
            const QString ref = QStringLiteral("FA%1").arg(numero), fournisseur = QStringLiteral("401F%1").arg(numero % 500, 4, 10, QChar(u'0'));
            ecrire("AC", jour(numero, 0), ref, QStringLiteral("60%1000").arg(numero % 7), QStringLiteral("Achat café n°%1").arg(numero),
                   QStringLiteral("Facture à régler €"), montant(ht, 45), QString(), QString());
            ecrire("AC", jour(numero, 0), ref, QStringLiteral("445660"), QStringLiteral("TVA n°%1").arg(numero), QString(), montant(tva, 9),
                   QString(), QString());
            ecrire("AC", jour(numero, 0), ref, fournisseur, QStringLiteral("Fournisseur %1").arg(numero % 500), QString(), QString(),
                   montant(ht + tva, 54), jour(numero, 1));
        }
        for (int debut = lignes; lignes < NbLignes && (lignes - debut) * 5 < parMois * 2;) {
            ++numero;
            const int ht = 100 + numero % 9000, tva = ht / 5;
            const QString ref = QStringLiteral("FV%1").arg(numero), client = QStringLiteral("411C%1").arg(numero % 2000, 4, 10, QChar(u'0'));
            ecrire("VT", jour(numero, 0), ref, client, QStringLiteral("Client %1").arg(numero % 2000), QStringLiteral("Facture n°%1").arg(numero),
                   montant(ht + tva, 54), QString(), jour(numero, 1));
            ecrire("VT", jour(numero, 0), ref, QStringLiteral("706000"), QStringLiteral("Vente n°%1").arg(numero), QString(), QString(),
                   montant(ht, 45), QString());
            ecrire("VT", jour(numero, 0), ref, QStringLiteral("445710"), QStringLiteral("TVA n°%1").arg(numero), QString(), QString(),
                   montant(tva, 9), QString());
        }
        for (int debut = lignes; lignes < NbLignes && (lignes - debut) * 5 < parMois;) {
            ++numero;
            const QString ref = QStringLiteral("RG%1").arg(numero), libelle = QStringLiteral("Règlement client %1").arg(numero % 2000);
            ecrire("BQ", jour(numero, 0), ref, QStringLiteral("411C%1").arg(numero % 2000, 4, 10, QChar(u'0')), libelle, QString(), QString(),
                   montant(100 + numero % 9000, 99), QString());
            ecrire("BQ", jour(numero, 0), ref, QStringLiteral("512000"), libelle, QString(), montant(100 + numero % 9000, 99), QString(),
                   QString());
        }
        if (tampon.size() > (1 << 20)) {
            if (f.write(tampon) != tampon.size())
                throw std::runtime_error("écriture impossible");
            tampon.clear();
        }
    }
    if (f.write(tampon) != tampon.size())
        throw std::runtime_error("écriture impossible");
}
