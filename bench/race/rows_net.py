"""The network rows: transfers between the test client and the test server
on this machine beside rsync over ssh and scp. Their place in the table is
kept here; each row that is not measured yet says so.

  TCP mirror, UPDATE            against rsync -a -e 'ssh -c aes128-gcm@openssh.com'
  1 GiB download, SHA-256       against scp -c aes128-gcm@openssh.com
  upload over WebSocket + TLS   against the same upload over TCP
  four bonded channels          against one channel

A row here takes ctx.client (harness.TestClient: remote(port, words,
channels=, transport=)), ctx.programs and ctx.credentials for a
harness.TestServer, ctx.cores for both sides, and ctx.work for its trees,
as the rows of rows_local.py do."""
import harness as H

NOT_YET = "not measured by this harness yet"


def rows(ctx):
    return [
        H.Skipped("TCP 50,000-file mirror already up to date, UPDATE", NOT_YET),
        H.Skipped("download 1 GiB, AES-128-GCM, SHA-256 digests", NOT_YET),
        H.Skipped("upload 1 GiB over WebSocket with TLS against TCP", NOT_YET),
        H.Skipped("four bonded channels against one, loopback", NOT_YET),
    ]
