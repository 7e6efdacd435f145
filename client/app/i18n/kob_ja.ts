<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>LoginWindow</name>
    <message>
        <source>Sites</source>
        <translation>サイト</translation>
    </message>
    <message>
        <source>New...</source>
        <translation>新規...</translation>
    </message>
    <message>
        <source>Import...</source>
        <translation>インポート...</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>エクスポート...</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Private Key Manager...</source>
        <translation>秘密鍵マネージャー...</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>環境設定...</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>Application Diagnostic</source>
        <translation>アプリケーション診断</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>バージョン情報...</translation>
    </message>
</context>
<context>
    <name>VeskConnectDialog</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Resolving the host name of &apos;%1&apos; ...</source>
        <translation>&apos;%1&apos; のホスト名を解決しています ...</translation>
    </message>
    <message>
        <source>Connecting to %1 ...</source>
        <translation>%1 に接続しています ...</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>接続しました</translation>
    </message>
    <message>
        <source>connected (secure)</source>
        <translation>接続しました (安全)</translation>
    </message>
    <message>
        <source>Authenticating ...</source>
        <translation>認証しています ...</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>Session is negotiated.</source>
        <translation>セッションを確立しました。</translation>
    </message>
    <message>
        <source>Session is negotiated (secure).</source>
        <translation>セッションを確立しました (安全)。</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>ユーザー名:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>パスワード:</translation>
    </message>
    <message>
        <source>Connection canceled</source>
        <translation>接続を中止しました</translation>
    </message>
    <message>
        <source>Connecting to the server is canceled by user operation.</source>
        <translation>ユーザーの操作によりサーバーへの接続を中止しました。</translation>
    </message>
    <message>
        <source>Connect failed</source>
        <translation>接続に失敗しました</translation>
    </message>
    <message>
        <source>Connecting to the server was failed.</source>
        <translation>サーバーへの接続に失敗しました。</translation>
    </message>
    <message>
        <source>Connecting to the server was failed because of authentication failure.</source>
        <translation>認証に失敗したため、サーバーへの接続に失敗しました。</translation>
    </message>
</context>
<context>
    <name>VeskKeyPassphraseInputDialog</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Passphrase for private key.</source>
        <translation>秘密鍵のパスフレーズ</translation>
    </message>
    <message>
        <source>You need a passphrase to load the given private key.</source>
        <translation>この秘密鍵を読み込むにはパスフレーズが必要です。</translation>
    </message>
</context>
<context>
    <name>VeskSystemTrayIcon</name>
    <message>
        <source>Site Manager...</source>
        <translation>サイトマネージャー...</translation>
    </message>
    <message>
        <source>Private Key Manager...</source>
        <translation>秘密鍵マネージャー...</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>環境設定...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>終了</translation>
    </message>
</context>
</TS>
