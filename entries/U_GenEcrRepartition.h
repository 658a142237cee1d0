#pragma once
// Distribution keys: an account's key (COMPTE.CR_CODE) spreads each of its lines over analytic
// sections by percentages (LIGNE_REPARTITION.LR_REPARTITION). Each share is rounded to money and
// the key's last row takes what is left, so the rows always add up to the line exactly. Also the
// deletion of a line's analytic rows, in the dossier and in its web copy.

#include <QString>

class TStringList;

// The account's key when that key applies by itself (CLE_REPARTITION.CR_AUTO), else empty.
QString CleRepartitionAutoCompte(const QString& CptCode);
// The default key "#ANA" (the whole amount on section "#ANA"), made in the dossier when missing.
void AssurerCleDefaut();
// The key of a line whose account has no automatic key while the default key is imposed: the
// default key, made sure to exist, with a message to ListMsgGen when given.
QString CleDefautCompte(const QString& CptCode, TStringList* ListMsgGen);
// Replaces the analytic rows of line LeCode by the rows of key CrCode; a key without rows gives
// one row with empty sections for the whole amount.
void RepartirLigneSelonCle(int LeCode, const QString& CrCode);
// Only when the dossier uses analytics.
void SupprimerAnalytiqueLigne(int LeCode);
void SupprimerAnalytiqueLigneMySQL(int LeCode);
