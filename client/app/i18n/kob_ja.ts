<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>FileListModel</name>
    <message>
        <source>Symbolic Link</source>
        <translation>シンボリックリンク</translation>
    </message>
    <message>
        <source> File</source>
        <translation> ファイル</translation>
    </message>
</context>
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
    <name>QObject</name>
    <message>
        <source>Key loading failed</source>
        <translation>鍵の読み込みに失敗しました</translation>
    </message>
    <message>
        <source>Loading the private key for the site configuration was failed.</source>
        <translation>サイトの設定の秘密鍵の読み込みに失敗しました。</translation>
    </message>
</context>
<context>
    <name>VeskAboutDialog</name>
    <message>
        <source>About %1</source>
        <translation>%1 について</translation>
    </message>
    <message>
        <source>Copyright Morvex. All rights reserved.</source>
        <translation>Copyright Morvex. All rights reserved.</translation>
    </message>
    <message>
        <source>Help information</source>
        <translation>ヘルプ情報</translation>
    </message>
    <message>
        <source>Going to the documentation site of this product.</source>
        <translation>この製品のドキュメントサイトに移動します。</translation>
    </message>
    <message>
        <source>Going to the support site.</source>
        <translation>サポートサイトに移動します。</translation>
    </message>
    <message>
        <source>System information</source>
        <translation>システム情報</translation>
    </message>
    <message>
        <source>Operating system</source>
        <translation>オペレーティングシステム</translation>
    </message>
    <message>
        <source>OS version</source>
        <translation>OS のバージョン</translation>
    </message>
    <message>
        <source>Settings directory</source>
        <translation>設定のディレクトリー</translation>
    </message>
    <message>
        <source>Log directory</source>
        <translation>ログのディレクトリー</translation>
    </message>
    <message>
        <source>Application command</source>
        <translation>アプリケーションコマンド</translation>
    </message>
    <message>
        <source>Linked libraries and softwares</source>
        <translation>リンクしているライブラリーとソフトウェア</translation>
    </message>
    <message>
        <source>Copy to Clip Board</source>
        <translation>クリップボードにコピー</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>The information was copied into the clipboard.</source>
        <translation>情報をクリップボードにコピーしました。</translation>
    </message>
</context>
<context>
    <name>VeskBookmarkDialog</name>
    <message>
        <source>Favorites &amp; Histories</source>
        <translation>お気に入りと履歴</translation>
    </message>
    <message>
        <source>Favorites (up to %1)</source>
        <translation>お気に入り (最大 %1)</translation>
    </message>
    <message>
        <source>Histories</source>
        <translation>履歴</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Move up this favorite.</source>
        <translation>このお気に入りを上に移動します。</translation>
    </message>
    <message>
        <source>Move down this favorite.</source>
        <translation>このお気に入りを下に移動します。</translation>
    </message>
    <message>
        <source>Delete this favorite.</source>
        <translation>このお気に入りを削除します。</translation>
    </message>
    <message>
        <source>Add this history to favorites.</source>
        <translation>この履歴をお気に入りに追加します。</translation>
    </message>
    <message>
        <source>Delete this history.</source>
        <translation>この履歴を削除します。</translation>
    </message>
    <message>
        <source>You cannot add any favorite since the limit is up to %1.</source>
        <translation>上限が %1 個のため、お気に入りを追加できません。</translation>
    </message>
    <message>
        <source>You already have %1 favorites.</source>
        <translation>すでに %1 個のお気に入りがあります。</translation>
    </message>
    <message>
        <source>You can have favorites up to %1.</source>
        <translation>お気に入りは %1 個まで登録できます。</translation>
    </message>
    <message>
        <source>Please change the preferences if you need.</source>
        <translation>必要に応じて環境設定を変更してください。</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>You could not add the history to favorites.</source>
        <translation>履歴をお気に入りに追加できませんでした。</translation>
    </message>
</context>
<context>
    <name>VeskCommanderWindow</name>
    <message>
        <source>Morvex Selune dialog</source>
        <translation>Morvex Selune dialog</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>Terminate all sessions and exit application?</source>
        <translation>すべてのセッションを終了してアプリケーションを終了しますか?</translation>
    </message>
    <message>
        <source>Close session</source>
        <translation>セッションを閉じる</translation>
    </message>
    <message>
        <source>Session is disconnected.</source>
        <translation>セッションが切断されました。</translation>
    </message>
    <message>
        <source>Session is re-connected.</source>
        <translation>セッションを再接続しました。</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Start...</source>
        <translation>開始...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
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
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>Application Diagnostic</source>
        <translation>アプリケーション診断</translation>
    </message>
    <message>
        <source>Documentation</source>
        <translation>ドキュメント</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>サポート</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>アップデートを確認</translation>
    </message>
    <message>
        <source>About</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>Site Manager</source>
        <translation>サイトマネージャー</translation>
    </message>
    <message>
        <source>Private Key Manager</source>
        <translation>秘密鍵マネージャー</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>New Session</source>
        <translation>新しいセッション</translation>
    </message>
    <message>
        <source>Elapsed time of the current session.</source>
        <translation>現在のセッションの経過時間。</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>接続済み</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>切断されました</translation>
    </message>
    <message>
        <source>Safely encrypted connection</source>
        <translation>安全に暗号化された接続</translation>
    </message>
    <message>
        <source>Plain connection</source>
        <translation>平文の接続</translation>
    </message>
    <message>
        <source>Over some days</source>
        <translation>一定の日数を過ぎたら</translation>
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
    <message>
        <source>Permission denied, please try again.</source>
        <translation>アクセスが拒否されました。もう一度試してください。</translation>
    </message>
    <message>
        <source>The HTTP proxy asks for a user name and a password.</source>
        <translation>HTTP プロキシがユーザー名とパスワードを求めています。</translation>
    </message>
    <message>
        <source>User name:</source>
        <translation>ユーザー名:</translation>
    </message>
    <message>
        <source>The server&apos;s host key might be changed or unexpected key might be requested.</source>
        <translation>サーバーのホスト鍵が変更されたか、予期しない鍵が要求された可能性があります。</translation>
    </message>
    <message>
        <source>If you are not sure about that change, please contact your system administrator.</source>
        <translation>この変更について不明な点がある場合は、システム管理者に問い合わせてください。</translation>
    </message>
    <message>
        <source>Or continue if you are sure.</source>
        <translation>問題がなければ、そのまま続けてください。</translation>
    </message>
    <message>
        <source>The server&apos;s host key was not found in the local cache. So a secure connection for the host cannot be established.</source>
        <translation>サーバーのホスト鍵がローカルのキャッシュに見つかりませんでした。そのため、このホストとの安全な接続を確立できません。</translation>
    </message>
    <message>
        <source>host : </source>
        <translation>ホスト : </translation>
    </message>
    <message>
        <source>The server RSA key fingerprint :</source>
        <translation>サーバーの RSA 鍵のフィンガープリント :</translation>
    </message>
    <message>
        <source>Are you sure you want to continue connecting ?</source>
        <translation>接続を続けますか ?</translation>
    </message>
    <message>
        <source>Continue connecting to an alternative server ?</source>
        <translation>代わりのサーバーへの接続を続けますか ?</translation>
    </message>
    <message>
        <source>Continue connecting to an unknown server ?</source>
        <translation>不明なサーバーへの接続を続けますか ?</translation>
    </message>
    <message>
        <source>Replace the known key</source>
        <translation>既知の鍵を置き換える</translation>
    </message>
    <message>
        <source>Password for the proxy:</source>
        <translation>プロキシのパスワード:</translation>
    </message>
    <message>
        <source>The server stopped waiting for the login while a question was open, and ended the connection.</source>
        <translation>質問に答えている間にサーバーがログインの待機をやめ、接続を終了しました。</translation>
    </message>
    <message>
        <source>Please connect again.</source>
        <translation>もう一度接続してください。</translation>
    </message>
    <message>
        <source>Server: %1</source>
        <translation>サーバー: %1</translation>
    </message>
    <message>
        <source>Connect error</source>
        <translation>接続エラー</translation>
    </message>
</context>
<context>
    <name>VeskDiagnostic</name>
    <message>
        <source>Home access</source>
        <translation>ホームへのアクセス</translation>
    </message>
    <message>
        <source>Logging</source>
        <translation>ログ</translation>
    </message>
    <message>
        <source>Communication Function</source>
        <translation>通信機能</translation>
    </message>
    <message>
        <source>Public key authentication</source>
        <translation>公開鍵認証</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Application is working normally.</source>
        <translation>アプリケーションは正常に動作しています。</translation>
    </message>
    <message>
        <source>Application has some notices.</source>
        <translation>アプリケーションに通知があります。</translation>
    </message>
    <message>
        <source>Application is working in warning conditions.</source>
        <translation>アプリケーションは警告のある状態で動作しています。</translation>
    </message>
    <message>
        <source>Application is working in fatal conditions.</source>
        <translation>アプリケーションは致命的な状態で動作しています。</translation>
    </message>
</context>
<context>
    <name>VeskDiagnosticDialog</name>
    <message>
        <source>Application Diagnostic</source>
        <translation>アプリケーション診断</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Application working time: </source>
        <translation>アプリケーションの動作時間: </translation>
    </message>
</context>
<context>
    <name>VeskEPKeyManagementDialog</name>
    <message>
        <source>Generate a private key with options</source>
        <translation>オプションを指定して秘密鍵を生成します</translation>
    </message>
    <message>
        <source>Algorithm</source>
        <translation>アルゴリズム</translation>
    </message>
    <message>
        <source>Key strength</source>
        <translation>鍵の強度</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>生成</translation>
    </message>
    <message>
        <source>Key information</source>
        <translation>鍵の情報</translation>
    </message>
    <message>
        <source>Generated key information</source>
        <translation>生成した鍵の情報</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Comment of public key</source>
        <translation>公開鍵のコメント</translation>
    </message>
    <message>
        <source>Passphrase</source>
        <translation>パスフレーズ</translation>
    </message>
    <message>
        <source>Please take a note of this passphrase
since you can never see it after the key is saved.</source>
        <translation>このパスフレーズは控えておいてください。
鍵を保存した後は二度と表示できません。</translation>
    </message>
    <message>
        <source>Public key</source>
        <translation>公開鍵</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Generating the key...</source>
        <translation>鍵を生成しています...</translation>
    </message>
    <message>
        <source>Encrypting the key...</source>
        <translation>鍵を暗号化しています...</translation>
    </message>
    <message>
        <source>Saving the key...</source>
        <translation>鍵を保存しています...</translation>
    </message>
</context>
<context>
    <name>VeskEPKeyStoreDialog</name>
    <message>
        <source>Generate Private Key...</source>
        <translation>秘密鍵を生成...</translation>
    </message>
    <message>
        <source>Import Private Key...</source>
        <translation>秘密鍵をインポート...</translation>
    </message>
    <message>
        <source>Cancel Import</source>
        <translation>インポートをキャンセル</translation>
    </message>
    <message>
        <source>Registered keys</source>
        <translation>登録済みの鍵</translation>
    </message>
    <message>
        <source>Key information</source>
        <translation>鍵の情報</translation>
    </message>
    <message>
        <source>Copy Public Key to Clip Board</source>
        <translation>公開鍵をクリップボードにコピー</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>編集...</translation>
    </message>
    <message>
        <source>Save Public Key...</source>
        <translation>公開鍵を保存...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Save Private Key...</source>
        <translation>秘密鍵を保存...</translation>
    </message>
    <message>
        <source>Available key specification</source>
        <translation>使用できる鍵の仕様</translation>
    </message>
    <message>
        <source>Algorithm :</source>
        <translation>アルゴリズム :</translation>
    </message>
    <message>
        <source>Format :</source>
        <translation>形式 :</translation>
    </message>
    <message>
        <source>Private Key Manager</source>
        <translation>秘密鍵マネージャー</translation>
    </message>
    <message>
        <source>Encrypted</source>
        <translation>暗号化済み</translation>
    </message>
    <message>
        <source>Generate Private Key</source>
        <translation>秘密鍵を生成</translation>
    </message>
    <message>
        <source>Choose file to import private key</source>
        <translation>秘密鍵をインポートするファイルを選択</translation>
    </message>
    <message>
        <source>Key load canceled</source>
        <translation>鍵の読み込みを中止しました</translation>
    </message>
    <message>
        <source>Giving a passphrase for the private key is canceled.</source>
        <translation>秘密鍵のパスフレーズの入力を中止しました。</translation>
    </message>
    <message>
        <source>Loading the private key is canceled.</source>
        <translation>秘密鍵の読み込みを中止しました。</translation>
    </message>
    <message>
        <source>Key load error</source>
        <translation>鍵の読み込みエラー</translation>
    </message>
    <message>
        <source>Loading the private key was failed. It might be invalid format or unsupported one.</source>
        <translation>秘密鍵の読み込みに失敗しました。形式が無効か、サポートされていない形式の可能性があります。</translation>
    </message>
    <message>
        <source>Please try another key in valid format or convert it to a key in the following supported format.</source>
        <translation>有効な形式の別の鍵を試すか、次のサポートされている形式の鍵に変換してください。</translation>
    </message>
    <message>
        <source>Key decryption failed</source>
        <translation>鍵の復号に失敗しました</translation>
    </message>
    <message>
        <source>Decrypting the private key by the given passphrase was failed.</source>
        <translation>指定したパスフレーズで秘密鍵を復号できませんでした。</translation>
    </message>
    <message>
        <source>Please try another passphrase.</source>
        <translation>別のパスフレーズを試してください。</translation>
    </message>
    <message>
        <source>Key too short</source>
        <translation>鍵が短すぎます</translation>
    </message>
    <message>
        <source>The RSA key is shorter than %1 bits, which OpenSSH refuses as too weak.</source>
        <translation>RSA 鍵が %1 ビットより短いため、OpenSSH は弱すぎるとして拒否します。</translation>
    </message>
    <message>
        <source>Please import a longer key.</source>
        <translation>もっと長い鍵をインポートしてください。</translation>
    </message>
    <message>
        <source>Public key load error</source>
        <translation>公開鍵の読み込みエラー</translation>
    </message>
    <message>
        <source>Loading a public key held in the private key was failed.</source>
        <translation>秘密鍵に含まれる公開鍵の読み込みに失敗しました。</translation>
    </message>
    <message>
        <source>Key algorithm load error</source>
        <translation>鍵のアルゴリズムの読み込みエラー</translation>
    </message>
    <message>
        <source>Loading an algorithm name of the private key was failed.</source>
        <translation>秘密鍵のアルゴリズム名の読み込みに失敗しました。</translation>
    </message>
    <message>
        <source>Key strength bits load error</source>
        <translation>鍵の強度 (ビット数) の読み込みエラー</translation>
    </message>
    <message>
        <source>Loading a strength bits of the private key was failed.</source>
        <translation>秘密鍵の強度 (ビット数) の読み込みに失敗しました。</translation>
    </message>
    <message>
        <source>Imported</source>
        <translation>インポートしました</translation>
    </message>
    <message>
        <source>Importing the given private key is successful.</source>
        <translation>指定した秘密鍵をインポートしました。</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>The public key was copied into the clipboard.</source>
        <translation>公開鍵をクリップボードにコピーしました。</translation>
    </message>
    <message>
        <source>Exported</source>
        <translation>エクスポートしました</translation>
    </message>
    <message>
        <source>Saving the private key is successful.</source>
        <translation>秘密鍵を保存しました。</translation>
    </message>
    <message>
        <source>Saving the public key is successful.</source>
        <translation>公開鍵を保存しました。</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>エクスポートに失敗しました</translation>
    </message>
    <message>
        <source>Saving the private key was failed.</source>
        <translation>秘密鍵の保存に失敗しました。</translation>
    </message>
    <message>
        <source>Saving the public key was failed.</source>
        <translation>公開鍵の保存に失敗しました。</translation>
    </message>
    <message>
        <source>Choose file to save public key</source>
        <translation>公開鍵を保存するファイルを選択</translation>
    </message>
    <message>
        <source>Choose file to save private key</source>
        <translation>秘密鍵を保存するファイルを選択</translation>
    </message>
    <message>
        <source>Edit Key Information</source>
        <translation>鍵の情報を編集</translation>
    </message>
    <message>
        <source>Do you want to delete the private key ?
</source>
        <translation>秘密鍵を削除しますか ?
</translation>
    </message>
</context>
<context>
    <name>VeskEPRegisteredKeysListModel</name>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>種類</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>コメント</translation>
    </message>
</context>
<context>
    <name>VeskEPServerConfiguration</name>
    <message>
        <source>+ New site...</source>
        <translation>+ 新しいサイト...</translation>
    </message>
    <message>
        <source>password auth</source>
        <translation>パスワード認証</translation>
    </message>
    <message>
        <source>public key auth</source>
        <translation>公開鍵認証</translation>
    </message>
    <message>
        <source>MSS auto detection</source>
        <translation>MSS を自動で検出する</translation>
    </message>
    <message>
        <source>MSS </source>
        <translation>MSS </translation>
    </message>
    <message>
        <source> bytes</source>
        <translation> バイト</translation>
    </message>
    <message>
        <source>send %1B recv %2B</source>
        <translation>送信 %1B 受信 %2B</translation>
    </message>
    <message>
        <source>Ignore server certificates.</source>
        <translation>サーバー証明書を無視します。</translation>
    </message>
    <message>
        <source>Proxy OFF</source>
        <translation>プロキシ オフ</translation>
    </message>
    <message>
        <source>Proxy ON</source>
        <translation>プロキシ オン</translation>
    </message>
    <message>
        <source>auto detection</source>
        <translation>自動検出</translation>
    </message>
    <message>
        <source>bypass list </source>
        <translation>除外リスト </translation>
    </message>
</context>
<context>
    <name>VeskEPServerConfigurationDialog</name>
    <message>
        <source>Fundamental</source>
        <translation>基本</translation>
    </message>
    <message>
        <source>Protocol options</source>
        <translation>プロトコルのオプション</translation>
    </message>
    <message>
        <source>Directories</source>
        <translation>ディレクトリー</translation>
    </message>
    <message>
        <source>Misc.</source>
        <translation>その他</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>既定値に戻す</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>The default configuration was restored.</source>
        <translation>既定の設定に戻しました。</translation>
    </message>
</context>
<context>
    <name>VeskEPServerConfigurationTableModel</name>
    <message>
        <source>Sites</source>
        <translation>サイト</translation>
    </message>
    <message>
        <source>%1: the server certificate is not validated.</source>
        <translation>%1: サーバー証明書を検証しません。</translation>
    </message>
    <message>
        <source>%1: sessions are not encrypted (plain only).</source>
        <translation>%1: セッションは暗号化されていません (平文のみ)。</translation>
    </message>
    <message>
        <source>Imported site</source>
        <translation>インポートしたサイト</translation>
    </message>
</context>
<context>
    <name>VeskEPServerConfigurationsWidget</name>
    <message>
        <source>- (Selected site information will be displayed)</source>
        <translation>- (選択したサイトの情報がここに表示されます)</translation>
    </message>
    <message>
        <source>Weak site settings</source>
        <translation>安全性の低いサイトの設定</translation>
    </message>
    <message>
        <source>The site file turns off protections of the connection:</source>
        <translation>サイトのファイルにより、接続の保護が無効になっています:</translation>
    </message>
    <message>
        <source>Yes keeps these settings, No imports the sites with validated certificates and encrypted sessions, Cancel imports nothing.</source>
        <translation>「はい」はこの設定のまま、「いいえ」は証明書を検証し暗号化したセッションでサイトをインポートし、「キャンセル」は何もインポートしません。</translation>
    </message>
    <message>
        <source>Site information</source>
        <translation>サイトの情報</translation>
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
        <source>Clone...</source>
        <translation>複製...</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>編集...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>エクスポート...</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>接続</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Site Configuration</source>
        <translation>サイトの設定</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>Do you want to delete the selected %1 sites ?</source>
        <translation>選択した %1 個のサイトを削除しますか ?</translation>
    </message>
    <message>
        <source>Choose file to import</source>
        <translation>インポートするファイルを選択</translation>
    </message>
    <message>
        <source>Imported</source>
        <translation>インポートしました</translation>
    </message>
    <message>
        <source>Importing site configurations is successful.</source>
        <translation>サイトの設定をインポートしました。</translation>
    </message>
    <message>
        <source>Import failed.</source>
        <translation>インポートに失敗しました。</translation>
    </message>
    <message>
        <source>Importing site configurations was failed.</source>
        <translation>サイトの設定のインポートに失敗しました。</translation>
    </message>
    <message>
        <source>Choose file to export</source>
        <translation>エクスポートするファイルを選択</translation>
    </message>
    <message>
        <source>Exported</source>
        <translation>エクスポートしました</translation>
    </message>
    <message>
        <source>Exporting site configurations is successful.</source>
        <translation>サイトの設定をエクスポートしました。</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>エクスポートに失敗しました</translation>
    </message>
    <message>
        <source>Exporting site configurations was failed.</source>
        <translation>サイトの設定のエクスポートに失敗しました。</translation>
    </message>
</context>
<context>
    <name>VeskFavoriteModel</name>
    <message>
        <source>Path</source>
        <translation>パス</translation>
    </message>
</context>
<context>
    <name>VeskFileListModel</name>
    <message>
        <source>Filename</source>
        <translation>ファイル名</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>File Type</source>
        <translation>ファイルの種類</translation>
    </message>
    <message>
        <source>Last modified</source>
        <translation>更新日時</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>アクセス権</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>所有者</translation>
    </message>
    <message>
        <source>Owner/Group</source>
        <translation>所有者/グループ</translation>
    </message>
</context>
<context>
    <name>VeskFilePane</name>
    <message>
        <source>Listing...</source>
        <translation>一覧を作成中...</translation>
    </message>
</context>
<context>
    <name>VeskHistoryModel</name>
    <message>
        <source>Last used</source>
        <translation>最終使用日時</translation>
    </message>
    <message>
        <source>Count used</source>
        <translation>使用回数</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>パス</translation>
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
    <message>
        <source>Passphrase too long</source>
        <translation>パスフレーズが長すぎます</translation>
    </message>
    <message>
        <source>A passphrase must be shorter than %1 bytes.</source>
        <translation>パスフレーズは %1 バイト未満にしてください。</translation>
    </message>
</context>
<context>
    <name>VeskModuleStateModel</name>
    <message>
        <source>Normal</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>Partial</source>
        <translation>部分</translation>
    </message>
    <message>
        <source>Dead</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Prepare</source>
        <translation>準備</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>不明</translation>
    </message>
    <message>
        <source>State</source>
        <translation>状態</translation>
    </message>
    <message>
        <source>Function</source>
        <translation>機能</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>詳細</translation>
    </message>
</context>
<context>
    <name>VeskNewTargetFileDialog</name>
    <message>
        <source>A file of the name already exists.</source>
        <translation>同じ名前のファイルがすでに存在します。</translation>
    </message>
    <message>
        <source>Link target (point to)</source>
        <translation>リンク先 (参照先)</translation>
    </message>
    <message>
        <source>Hard link</source>
        <translation>ハードリンク</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>VeskPersistentUtility</name>
    <message>
        <source>Configuration location cannot be detected.</source>
        <translation>設定の保存場所を検出できません。</translation>
    </message>
    <message>
        <source>The file cannot be written: %1</source>
        <translation>ファイルに書き込めません: %1</translation>
    </message>
    <message>
        <source>Another window or client keeps the file locked; it was read without waiting for it: %1</source>
        <translation>別のウィンドウまたはクライアントがファイルをロックしているため、待たずに読み込みました: %1</translation>
    </message>
    <message>
        <source>Preferences loading failed</source>
        <translation>環境設定の読み込みに失敗しました</translation>
    </message>
    <message>
        <source>Preferences saving failed</source>
        <translation>環境設定の保存に失敗しました</translation>
    </message>
    <message>
        <source>Keys loading failed</source>
        <translation>鍵の読み込みに失敗しました</translation>
    </message>
    <message>
        <source>Keys saving failed</source>
        <translation>鍵の保存に失敗しました</translation>
    </message>
    <message>
        <source>Sites saving failed</source>
        <translation>サイトの保存に失敗しました</translation>
    </message>
    <message>
        <source>Sites loading failed</source>
        <translation>サイトの読み込みに失敗しました</translation>
    </message>
</context>
<context>
    <name>VeskPreferencesAdvancedWidget</name>
    <message>
        <source>Kelv options</source>
        <translation>Kelv のオプション</translation>
    </message>
    <message>
        <source>Enable specifying MSS bytes</source>
        <translation>MSS のバイト数を指定する</translation>
    </message>
    <message>
        <source>Enable specifying sending/receiving buffer size</source>
        <translation>送信/受信バッファーのサイズを指定する</translation>
    </message>
    <message>
        <source>File view</source>
        <translation>ファイル表示</translation>
    </message>
    <message>
        <source>Striped session view (experimental)</source>
        <translation>ストライプ表示のセッションビュー (試験的)</translation>
    </message>
    <message>
        <source>Show Windows owner names of files on remote pane</source>
        <translation>リモートペインでファイルの Windows の所有者名を表示する</translation>
    </message>
    <message>
        <source>Don&apos;t resolve Linux symbolic links during listing files on remote pane</source>
        <translation>リモートペインでファイルを一覧にするとき Linux のシンボリックリンクを解決しない</translation>
    </message>
    <message>
        <source>Please use this option if you have slow listing due to many symbolic links.</source>
        <translation>多くのシンボリックリンクのために一覧の表示が遅い場合に使ってください。</translation>
    </message>
    <message>
        <source>All links to directories will be displayed as links to files at first.</source>
        <translation>ディレクトリーへのリンクは、最初はすべてファイルへのリンクとして表示されます。</translation>
    </message>
    <message>
        <source>Cooperation log with external program</source>
        <translation>外部プログラムとの連携ログ</translation>
    </message>
    <message>
        <source>Enable logging about cooperation with external programs</source>
        <translation>外部プログラムとの連携をログに記録する</translation>
    </message>
    <message>
        <source>Keep logs up to</source>
        <translation>ログの保存期間</translation>
    </message>
    <message>
        <source>days</source>
        <translation>日</translation>
    </message>
    <message>
        <source>Transport statistics</source>
        <translation>通信の統計</translation>
    </message>
    <message>
        <source>Record transport statistics</source>
        <translation>通信の統計を記録する</translation>
    </message>
    <message>
        <source>Please see the protocol info. after connected about where the statistics will be saved.</source>
        <translation>統計の保存場所は、接続後にプロトコル情報を参照してください。</translation>
    </message>
</context>
<context>
    <name>VeskPreferencesDialog</name>
    <message>
        <source>Transfer Control</source>
        <translation>転送の制御</translation>
    </message>
    <message>
        <source>Languages</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Logging</source>
        <translation>ログ</translation>
    </message>
    <message>
        <source>File Copy</source>
        <translation>ファイルのコピー</translation>
    </message>
    <message>
        <source>File Viewer</source>
        <translation>ファイルビューアー</translation>
    </message>
    <message>
        <source>Sync Folder</source>
        <translation>フォルダーを同期</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>詳細</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Please choose the language of the user interface.</source>
        <translation>ユーザーインターフェイスの言語を選択してください。</translation>
    </message>
    <message>
        <source>Nothing has been saved yet.</source>
        <translation>まだ何も保存されていません。</translation>
    </message>
</context>
<context>
    <name>VeskPreferencesFileCopyWidget</name>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Overwriting files without confirmation</source>
        <translation>確認せずにファイルを上書きする</translation>
    </message>
    <message>
        <source>Copy symbolic links to files as referent</source>
        <translation>ファイルへのシンボリックリンクを参照先としてコピー</translation>
    </message>
    <message>
        <source>Also follow symbolic links to directories.</source>
        <translation>ディレクトリーへのシンボリックリンクもたどる。</translation>
    </message>
    <message>
        <source>Use a temporary file each file transfer</source>
        <translation>ファイル転送ごとに一時ファイルを使う</translation>
    </message>
    <message>
        <source>Keep partial files on sub-directory:</source>
        <translation>部分ファイルを保存するサブディレクトリー:</translation>
    </message>
    <message>
        <source>e.g. .partial</source>
        <translation>例: .partial</translation>
    </message>
    <message>
        <source>This should be a relative path that maybe transfer files and directories do not include.</source>
        <translation>転送するファイルやディレクトリーに含まれない相対パスを指定してください。</translation>
    </message>
    <message>
        <source>The empty value disables resume of partial files on using temp files.</source>
        <translation>空にすると、一時ファイルを使うときに部分ファイルの再開が無効になります。</translation>
    </message>
    <message>
        <source>File filters</source>
        <translation>ファイルフィルター</translation>
    </message>
    <message>
        <source>Include files:</source>
        <translation>含めるファイル:</translation>
    </message>
    <message>
        <source>Exclude files:</source>
        <translation>除外するファイル:</translation>
    </message>
    <message>
        <source>Include directories:</source>
        <translation>含めるディレクトリー:</translation>
    </message>
    <message>
        <source>Exclude directories:</source>
        <translation>除外するディレクトリー:</translation>
    </message>
    <message>
        <source>Don&apos;t skip files such as .zyr.out or _zyr.out</source>
        <translation>.zyr.out や _zyr.out などのファイルをスキップしない</translation>
    </message>
</context>
<context>
    <name>VeskPreferencesFileViewerWidget</name>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>shared among sessions</source>
        <translation>セッション間で共有</translation>
    </message>
    <message>
        <source>created for each session</source>
        <translation>セッションごとに作成</translation>
    </message>
    <message>
        <source>Load system information for file types on local pane</source>
        <translation>ローカルペインでファイルの種類のシステム情報を読み込む</translation>
    </message>
    <message>
        <source>This option affects the search order on the local pane.</source>
        <translation>このオプションはローカルペインでの検索順に影響します。</translation>
    </message>
    <message>
        <source>Delete files to the trash (recycle bin) on local pane</source>
        <translation>ローカルペインでファイルをゴミ箱に移動して削除する</translation>
    </message>
    <message>
        <source>Show hidden files and system files</source>
        <translation>隠しファイルとシステムファイルを表示する</translation>
    </message>
</context>
<context>
    <name>VeskPreferencesLanguagesWidget</name>
    <message>
        <source>Languages</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>This change will be applied on the next start.</source>
        <translation>この変更は次回の起動時に適用されます。</translation>
    </message>
</context>
<context>
    <name>VeskPreferencesLogWidget</name>
    <message>
        <source>This change will be applied on the next start.</source>
        <translation>この変更は次回の起動時に適用されます。</translation>
    </message>
    <message>
        <source>Message options</source>
        <translation>メッセージのオプション</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>デバッグ</translation>
    </message>
    <message>
        <source>Log level:</source>
        <translation>ログのレベル:</translation>
    </message>
    <message>
        <source>Output options</source>
        <translation>出力のオプション</translation>
    </message>
    <message>
        <source>Write application log messages to a file</source>
        <translation>アプリケーションのログメッセージをファイルに書き込む</translation>
    </message>
    <message>
        <source>Write session log messages to a file</source>
        <translation>セッションのログメッセージをファイルに書き込む</translation>
    </message>
    <message>
        <source>Rotate logs in the following condition</source>
        <translation>次の条件でログをローテーションする</translation>
    </message>
    <message>
        <source>log file&apos;s size reached </source>
        <translation>ログファイルのサイズが次に達したとき </translation>
    </message>
    <message>
        <source>Mbytes</source>
        <translation>MB</translation>
    </message>
    <message>
        <source>keep backups up to </source>
        <translation>バックアップの保存数 </translation>
    </message>
    <message>
        <source>files</source>
        <translation>ファイル</translation>
    </message>
</context>
<context>
    <name>VeskPreferencesSpeedLimitModel</name>
    <message>
        <source>Description</source>
        <translation>説明</translation>
    </message>
    <message>
        <source>Delete this limit.</source>
        <translation>この制限を削除します。</translation>
    </message>
</context>
<context>
    <name>VeskPreferencesSyncFolderWidget</name>
    <message>
        <source>Run Histories</source>
        <translation>実行履歴</translation>
    </message>
    <message>
        <source>Maximum favorites:</source>
        <translation>お気に入りの最大数:</translation>
    </message>
    <message>
        <source>Maximum histories:</source>
        <translation>履歴の最大数:</translation>
    </message>
</context>
<context>
    <name>VeskPreferencesTransferWidget</name>
    <message>
        <source>Run limit</source>
        <translation>実行の制限</translation>
    </message>
    <message>
        <source>Maximum transfers at the same time:</source>
        <translation>同時に実行する転送の最大数:</translation>
    </message>
    <message>
        <source>(0 for unlimited)</source>
        <translation>(0 は無制限)</translation>
    </message>
    <message>
        <source>Speed limit</source>
        <translation>速度制限</translation>
    </message>
    <message>
        <source>Initial limit:</source>
        <translation>初期の制限:</translation>
    </message>
    <message>
        <source>Unlimited</source>
        <translation>無制限</translation>
    </message>
    <message>
        <source>Limits displayed:</source>
        <translation>表示する制限:</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
</context>
<context>
    <name>VeskProtocolInfoDialog</name>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>None or not detected (TLS)</source>
        <translation>なし、または検出されません (TLS)</translation>
    </message>
    <message>
        <source>Server and Protocol Information</source>
        <translation>サーバーとプロトコルの情報</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>プロトコル</translation>
    </message>
    <message>
        <source>File transfer protocol:</source>
        <translation>ファイル転送プロトコル:</translation>
    </message>
    <message>
        <source>Security protocol:</source>
        <translation>セキュリティプロトコル:</translation>
    </message>
    <message>
        <source>Transport protocol:</source>
        <translation>トランスポートプロトコル:</translation>
    </message>
    <message>
        <source>Recording transport:</source>
        <translation>通信の記録:</translation>
    </message>
    <message>
        <source>Server key</source>
        <translation>サーバーの鍵</translation>
    </message>
    <message>
        <source>Algorithm:</source>
        <translation>アルゴリズム:</translation>
    </message>
    <message>
        <source>Fingerprints:</source>
        <translation>フィンガープリント:</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>セキュリティ</translation>
    </message>
    <message>
        <source>Encryption cipher:</source>
        <translation>暗号方式:</translation>
    </message>
    <message>
        <source>Authentication scheme:</source>
        <translation>認証方式:</translation>
    </message>
    <message>
        <source>Copy to Clip Board</source>
        <translation>クリップボードにコピー</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>The information was copied into the clipboard.</source>
        <translation>情報をクリップボードにコピーしました。</translation>
    </message>
</context>
<context>
    <name>VeskRemoteFilePropertiesDialog</name>
    <message>
        <source>Properties</source>
        <translation>プロパティ</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>場所:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>サイズ:</translation>
    </message>
    <message>
        <source>Owner:</source>
        <translation>所有者:</translation>
    </message>
    <message>
        <source>Group:</source>
        <translation>グループ:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Permissions:</source>
        <translation>アクセス権:</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>所有者</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>グループ</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>その他</translation>
    </message>
    <message>
        <source>Octal:</source>
        <translation>8 進数:</translation>
    </message>
    <message>
        <source>Also apply to children</source>
        <translation>子にも適用する</translation>
    </message>
    <message>
        <source>Changes:</source>
        <translation>変更:</translation>
    </message>
</context>
<context>
    <name>VeskServerConfigurationBaseWidget</name>
    <message>
        <source>Host and user authentication</source>
        <translation>ホストとユーザーの認証</translation>
    </message>
    <message>
        <source>server.example.com or 192.0.2.10</source>
        <translation>server.example.com または 192.0.2.10</translation>
    </message>
    <message>
        <source>FQDN (or IP address)</source>
        <translation>FQDN (または IP アドレス)</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>ユーザー名</translation>
    </message>
    <message>
        <source>Password authentication</source>
        <translation>パスワード認証</translation>
    </message>
    <message>
        <source>Public key authentication</source>
        <translation>公開鍵認証</translation>
    </message>
    <message>
        <source>Authentication method</source>
        <translation>認証方式</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>パスワード</translation>
    </message>
    <message>
        <source>Show or hide the password</source>
        <translation>パスワードを表示または非表示にします</translation>
    </message>
    <message>
        <source>Private Key Manager</source>
        <translation>秘密鍵マネージャー</translation>
    </message>
    <message>
        <source>Protocol and security</source>
        <translation>プロトコルとセキュリティ</translation>
    </message>
    <message>
        <source>TCP</source>
        <translation>TCP</translation>
    </message>
    <message>
        <source>Kelv</source>
        <translation>Kelv</translation>
    </message>
    <message>
        <source>WSS (HTTPS)</source>
        <translation>WSS (HTTPS)</translation>
    </message>
    <message>
        <source>WS (HTTP)</source>
        <translation>WS (HTTP)</translation>
    </message>
    <message>
        <source>Safely encrypted</source>
        <translation>安全に暗号化されています</translation>
    </message>
    <message>
        <source>Plain only</source>
        <translation>平文のみ</translation>
    </message>
    <message>
        <source>Encryption:</source>
        <translation>暗号化:</translation>
    </message>
    <message>
        <source>Safely encrypted by TLS</source>
        <translation>TLS で安全に暗号化されています</translation>
    </message>
    <message>
        <source>Private key</source>
        <translation>秘密鍵</translation>
    </message>
</context>
<context>
    <name>VeskServerConfigurationDirectoriesWidget</name>
    <message>
        <source>Please enter an absolute path.</source>
        <translation>絶対パスを入力してください。</translation>
    </message>
    <message>
        <source>Local directories</source>
        <translation>ローカルのディレクトリー</translation>
    </message>
    <message>
        <source>Remember the last used directory</source>
        <translation>最後に使ったディレクトリーを記憶する</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>参照</translation>
    </message>
    <message>
        <source>Initial directory :</source>
        <translation>初期ディレクトリー :</translation>
    </message>
    <message>
        <source>Remote directories</source>
        <translation>リモートのディレクトリー</translation>
    </message>
    <message>
        <source>Cache visited directories</source>
        <translation>訪れたディレクトリーをキャッシュする</translation>
    </message>
</context>
<context>
    <name>VeskServerConfigurationMiscellaneousWidget</name>
    <message>
        <source>Memo</source>
        <translation>メモ</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>ラベル</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>注意</translation>
    </message>
    <message>
        <source>Multiple connections</source>
        <translation>複数接続</translation>
    </message>
    <message>
        <source>Disable multiple connections each session</source>
        <translation>セッションごとの複数接続を無効にする</translation>
    </message>
    <message>
        <source>Number of connections:</source>
        <translation>接続数:</translation>
    </message>
    <message>
        <source>(0 means not to specify)</source>
        <translation>(0 は指定しない)</translation>
    </message>
    <message>
        <source>Compatibility</source>
        <translation>互換性</translation>
    </message>
    <message>
        <source>Connect to an old server (zyrd 1.2.9 or later on 1.2)</source>
        <translation>古いサーバーに接続する (1.2 系の zyrd 1.2.9 以降)</translation>
    </message>
    <message>
        <source>* This option disables multiple connections on sessions.</source>
        <translation>* このオプションはセッションの複数接続を無効にします。</translation>
    </message>
    <message>
        <source>* This option cannot work with WS/WSS protocol.</source>
        <translation>* このオプションは WS/WSS プロトコルでは使用できません。</translation>
    </message>
</context>
<context>
    <name>VeskServerConfigurationProtocolOptionsWidget</name>
    <message>
        <source>Kelv options</source>
        <translation>Kelv のオプション</translation>
    </message>
    <message>
        <source>Fair</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>Fair fast</source>
        <translation>やや高速</translation>
    </message>
    <message>
        <source>Aggressive</source>
        <translation>積極的</translation>
    </message>
    <message>
        <source>Modest</source>
        <translation>控えめ</translation>
    </message>
    <message>
        <source>Congestion control</source>
        <translation>輻輳制御</translation>
    </message>
    <message>
        <source>MSS auto detection</source>
        <translation>MSS を自動で検出する</translation>
    </message>
    <message>
        <source>bytes</source>
        <translation>バイト</translation>
    </message>
    <message>
        <source>Send buffer size</source>
        <translation>送信バッファーのサイズ</translation>
    </message>
    <message>
        <source>B / Recv buffer size</source>
        <translation>B / 受信バッファーサイズ</translation>
    </message>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>WebSocket options</source>
        <translation>WebSocket のオプション</translation>
    </message>
    <message>
        <source>Ignore validation of server certificates</source>
        <translation>サーバー証明書の検証を無視する</translation>
    </message>
    <message>
        <source>Enable HTTP proxy</source>
        <translation>HTTP プロキシを使う</translation>
    </message>
    <message>
        <source>Use a proxy server</source>
        <translation>プロキシサーバーを使う</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>アドレス</translation>
    </message>
    <message>
        <source>Port number</source>
        <translation>ポート番号</translation>
    </message>
    <message>
        <source>Use the proxy server except for the following destination addresses. Address entries should be separated by &apos;;&apos;.</source>
        <translation>次の転送先アドレスを除いてプロキシサーバーを使います。アドレスは &apos;;&apos; で区切ってください。</translation>
    </message>
</context>
<context>
    <name>VeskServerConfigurationStoreDialog</name>
    <message>
        <source>Site Manager</source>
        <translation>サイトマネージャー</translation>
    </message>
</context>
<context>
    <name>VeskSession</name>
    <message>
        <source>The connect was canceled.</source>
        <translation>接続をキャンセルしました。</translation>
    </message>
    <message>
        <source>The connection could not be made.</source>
        <translation>接続できませんでした。</translation>
    </message>
    <message>
        <source>Connect error</source>
        <translation>接続エラー</translation>
    </message>
    <message>
        <source>The session is closed.</source>
        <translation>セッションは閉じられています。</translation>
    </message>
    <message>
        <source>The remote pane went to another folder before the command ran; nothing was done in &apos;%1&apos;.</source>
        <translation>コマンドの実行前にリモート側のペインが別のフォルダーに移動しました。&apos;%1&apos; では何も行われませんでした。</translation>
    </message>
    <message>
        <source>The folder could not be listed.</source>
        <translation>フォルダーを一覧にできませんでした。</translation>
    </message>
</context>
<context>
    <name>VeskSessionCallOperation</name>
    <message>
        <source>Session error</source>
        <translation>セッションエラー</translation>
    </message>
    <message>
        <source>The operation failed unexpectedly.</source>
        <translation>処理が予期せず失敗しました。</translation>
    </message>
</context>
<context>
    <name>VeskSessionCloseOperation</name>
    <message>
        <source>Terminate Session</source>
        <translation>セッションを終了</translation>
    </message>
</context>
<context>
    <name>VeskSessionConnectListener</name>
    <message>
        <source>The host key of %1 has CHANGED. Replace the known key only if you know why.</source>
        <translation>%1 のホスト鍵が変更されています。理由がわかっている場合にのみ、既知の鍵を置き換えてください。</translation>
    </message>
    <message>
        <source>The host key of %1 is not known yet.</source>
        <translation>%1 のホスト鍵はまだ知られていません。</translation>
    </message>
    <message>
        <source>Server host key</source>
        <translation>サーバーのホスト鍵</translation>
    </message>
    <message>
        <source>Replace known key</source>
        <translation>既知の鍵を置き換える</translation>
    </message>
    <message>
        <source>Trust this key</source>
        <translation>この鍵を信頼する</translation>
    </message>
</context>
<context>
    <name>VeskSessionDownloadOperation</name>
    <message>
        <source>Download</source>
        <translation>ダウンロード</translation>
    </message>
</context>
<context>
    <name>VeskSessionModifySpeedLimitOperation</name>
    <message>
        <source>Change Speed Limit</source>
        <translation>速度制限を変更</translation>
    </message>
</context>
<context>
    <name>VeskSessionOperation</name>
    <message>
        <source>Failed</source>
        <translation>失敗</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>済み</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>Listing ...</source>
        <translation>一覧を作成中 ...</translation>
    </message>
    <message>
        <source>Canceled</source>
        <translation>キャンセルしました</translation>
    </message>
    <message>
        <source>Suspended</source>
        <translation>一時停止中</translation>
    </message>
    <message>
        <source>Over some days</source>
        <translation>一定の日数を過ぎたら</translation>
    </message>
</context>
<context>
    <name>VeskSessionOperationDetailDialog</name>
    <message>
        <source>Detail of transfer to %1</source>
        <translation>%1 への転送の詳細</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>合計</translation>
    </message>
    <message>
        <source>Destination:</source>
        <translation>転送先:</translation>
    </message>
    <message>
        <source>Current file:</source>
        <translation>現在のファイル:</translation>
    </message>
    <message>
        <source>Number of bytes:</source>
        <translation>バイト数:</translation>
    </message>
    <message>
        <source>Number of files:</source>
        <translation>ファイル数:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Total unknown</source>
        <translation>合計は不明</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 ファイル</translation>
    </message>
</context>
<context>
    <name>VeskSessionOperationDetailModel</name>
    <message>
        <source>Progress</source>
        <translation>進捗</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>パス</translation>
    </message>
</context>
<context>
    <name>VeskSessionOperationQueueModel</name>
    <message>
        <source>Show transfer progress in detail.</source>
        <translation>転送の進捗を詳しく表示します。</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>処理</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>進捗</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>時間</translation>
    </message>
    <message>
        <source>Transferred</source>
        <translation>転送済み</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>転送元</translation>
    </message>
    <message>
        <source>Destination</source>
        <translation>転送先</translation>
    </message>
</context>
<context>
    <name>VeskSessionOperationQueueWidget</name>
    <message>
        <source>Queue of transfers</source>
        <translation>転送のキュー</translation>
    </message>
    <message>
        <source>Suspend</source>
        <translation>一時停止</translation>
    </message>
    <message>
        <source>Suspend selected operations</source>
        <translation>選択した処理を一時停止</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>再開</translation>
    </message>
    <message>
        <source>Resume selected operations</source>
        <translation>選択した処理を再開</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Delete finished operations and cancel working operations</source>
        <translation>終了した処理を削除し、実行中の処理をキャンセルする</translation>
    </message>
    <message>
        <source>Read/Write Speed</source>
        <translation>読み書きの速度</translation>
    </message>
    <message>
        <source>Synchroniz</source>
        <comment>the stem of Synchronizing and synchronized</comment>
        <translation>同期</translation>
    </message>
    <message>
        <source>File transfer is canceled.</source>
        <translation>ファイル転送を中止しました。</translation>
    </message>
    <message>
        <source>File transfer is failed.</source>
        <translation>ファイル転送に失敗しました。</translation>
    </message>
    <message>
        <source>File transfer is done.</source>
        <translation>ファイル転送が済みました。</translation>
    </message>
    <message>
        <source>File transfer is completed.</source>
        <translation>ファイル転送が完了しました。</translation>
    </message>
    <message>
        <source>File transfer finished.</source>
        <translation>ファイル転送が終了しました。</translation>
    </message>
    <message>
        <source>Transfer error</source>
        <translation>転送エラー</translation>
    </message>
    <message>
        <source>Overwrite remote file &apos;%1&apos;?</source>
        <translation>リモートのファイル &apos;%1&apos; を上書きしますか?</translation>
    </message>
    <message>
        <source>Overwrite local file &apos;%1&apos;?</source>
        <translation>ローカルのファイル &apos;%1&apos; を上書きしますか?</translation>
    </message>
    <message>
        <source>Choose a way for this transfer from overwriting or skipping.</source>
        <translation>この転送で上書きするかスキップするかを選択してください。</translation>
    </message>
    <message>
        <source>&apos;YesToAll&apos; and &apos;NoToAll&apos; indicates overwriting and skipping all succeeding files respectively.</source>
        <translation>&apos;YesToAll&apos; と &apos;NoToAll&apos; は、以降のすべてのファイルをそれぞれ上書き、スキップします。</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>確認</translation>
    </message>
</context>
<context>
    <name>VeskSessionOperationSourceItem</name>
    <message>
        <source>Completed</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation>スキップ</translation>
    </message>
    <message>
        <source>Passed over</source>
        <translation>対象外</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>失敗</translation>
    </message>
    <message>
        <source>In process ...</source>
        <translation>処理中 ...</translation>
    </message>
    <message>
        <source>Waiting ...</source>
        <translation>待機中 ...</translation>
    </message>
</context>
<context>
    <name>VeskSessionSequentialOperationQueue</name>
    <message>
        <source>The operation failed unexpectedly.</source>
        <translation>処理が予期せず失敗しました。</translation>
    </message>
</context>
<context>
    <name>VeskSessionSynchronizeToLocalOperation</name>
    <message>
        <source>Sync to Local</source>
        <translation>ローカルへ同期</translation>
    </message>
</context>
<context>
    <name>VeskSessionSynchronizeToRemoteOperation</name>
    <message>
        <source>Sync to Remote</source>
        <translation>リモートへ同期</translation>
    </message>
</context>
<context>
    <name>VeskSessionTouchOperation</name>
    <message>
        <source>Touch External Program</source>
        <translation>外部プログラムを起動</translation>
    </message>
</context>
<context>
    <name>VeskSessionUploadOperation</name>
    <message>
        <source>Upload</source>
        <translation>アップロード</translation>
    </message>
</context>
<context>
    <name>VeskSessionWidget</name>
    <message>
        <source>Not Connected</source>
        <translation>未接続</translation>
    </message>
    <message>
        <source>Connecting to %1 ...</source>
        <translation>%1 に接続しています ...</translation>
    </message>
    <message>
        <source>The folder cannot be opened: %1</source>
        <translation>フォルダーを開けません: %1</translation>
    </message>
    <message>
        <source>The connection could not be made.</source>
        <translation>接続できませんでした。</translation>
    </message>
    <message>
        <source>Session error</source>
        <translation>セッションエラー</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>切断されました</translation>
    </message>
    <message>
        <source>Site: %1</source>
        <translation>サイト: %1</translation>
    </message>
    <message>
        <source>Server: %1</source>
        <translation>サーバー: %1</translation>
    </message>
    <message>
        <source>User: %1</source>
        <translation>ユーザー: %1</translation>
    </message>
    <message>
        <source>Connected since: %1</source>
        <translation>接続開始: %1</translation>
    </message>
    <message>
        <source>Cipher: %1</source>
        <translation>暗号: %1</translation>
    </message>
    <message>
        <source>Server key: %1 %2</source>
        <translation>サーバーの鍵: %1 %2</translation>
    </message>
    <message>
        <source>Sent: %1, received: %2</source>
        <translation>送信: %1、受信: %2</translation>
    </message>
    <message>
        <source>Session information</source>
        <translation>セッションの情報</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>アップロード</translation>
    </message>
    <message>
        <source>Upload selected local files</source>
        <translation>選択したローカルファイルをアップロード</translation>
    </message>
    <message>
        <source>Edit favorites (and histories)</source>
        <translation>お気に入り (と履歴) を編集</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>ダウンロード</translation>
    </message>
    <message>
        <source>Download selected remote files</source>
        <translation>選択したリモートファイルをダウンロード</translation>
    </message>
    <message>
        <source>Upload...</source>
        <translation>アップロード...</translation>
    </message>
    <message>
        <source>Download...</source>
        <translation>ダウンロード...</translation>
    </message>
    <message>
        <source>Session layer security by ZYR</source>
        <translation>ZYR によるセッション層のセキュリティ</translation>
    </message>
    <message>
        <source>Transport layer security by TLS</source>
        <translation>TLS によるトランスポート層のセキュリティ</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>New directory name</source>
        <translation>新しいディレクトリー名</translation>
    </message>
    <message>
        <source>Create Directory</source>
        <translation>ディレクトリーを作成</translation>
    </message>
    <message>
        <source>The folder &apos;%1&apos; could not be created.</source>
        <translation>フォルダー &apos;%1&apos; を作成できませんでした。</translation>
    </message>
    <message>
        <source>A name cannot contain &apos;/&apos; or be &apos;.&apos; or &apos;..&apos;.</source>
        <translation>名前に &apos;/&apos; を含めることや、&apos;.&apos; または &apos;..&apos; にすることはできません。</translation>
    </message>
    <message>
        <source>The permissions of &apos;%1&apos; or of entries below it could not be changed.</source>
        <translation>&apos;%1&apos; またはその下のエントリーのアクセス権を変更できませんでした。</translation>
    </message>
    <message>
        <source>The permissions of &apos;%1&apos; could not be changed.</source>
        <translation>&apos;%1&apos; のアクセス権を変更できませんでした。</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is a symbolic link: its permissions were not changed.</source>
        <translation>&apos;%1&apos; はシンボリックリンクのため、アクセス権は変更されませんでした。</translation>
    </message>
    <message>
        <source>&apos;%1&apos; could not be renamed to &apos;%2&apos;.</source>
        <translation>&apos;%1&apos; の名前を &apos;%2&apos; に変更できませんでした。</translation>
    </message>
    <message>
        <source>Entries below it could not be removed; the pane shows what is left.</source>
        <translation>その下のエントリーを削除できませんでした。ペインには残っているものが表示されます。</translation>
    </message>
    <message>
        <source>Are you sure you want to move %1 selected files to the trash (recycle bin)?</source>
        <translation>選択した %1 個のファイルをゴミ箱に移動しますか?</translation>
    </message>
    <message>
        <source>Are you sure you want to move the file &apos;%1&apos; to the trash (recycle bin)?</source>
        <translation>ファイル &apos;%1&apos; をゴミ箱に移動しますか?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete %1 selected files?</source>
        <translation>選択した %1 個のファイルを削除しますか?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the file &apos;%1&apos;?</source>
        <translation>ファイル &apos;%1&apos; を削除しますか?</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>再接続</translation>
    </message>
    <message>
        <source>Re-connect to the server</source>
        <translation>サーバーに再接続</translation>
    </message>
    <message>
        <source>Reconnect connects the session again.</source>
        <translation>再接続すると、セッションがもう一度接続されます。</translation>
    </message>
    <message>
        <source>Move destination file/dir name</source>
        <translation>転送先のファイル/ディレクトリー名を移動</translation>
    </message>
    <message>
        <source>Move files</source>
        <translation>ファイルを移動</translation>
    </message>
    <message>
        <source>New file name</source>
        <translation>新しいファイル名</translation>
    </message>
    <message>
        <source>Duplicate directory</source>
        <translation>ディレクトリーを複製</translation>
    </message>
    <message>
        <source>Duplicate file</source>
        <translation>ファイルを複製</translation>
    </message>
    <message>
        <source>Some names from the server are no plain file names; they were not deleted.</source>
        <translation>サーバーからの一部の名前は通常のファイル名ではないため、削除しませんでした。</translation>
    </message>
    <message>
        <source>New link name</source>
        <translation>新しいリンク名</translation>
    </message>
    <message>
        <source>Create Symbolic Link</source>
        <translation>シンボリックリンクを作成</translation>
    </message>
    <message>
        <source>Create Link</source>
        <translation>リンクを作成</translation>
    </message>
    <message>
        <source>The remote folder &apos;%1&apos; is empty.</source>
        <translation>リモートのフォルダー &apos;%1&apos; は空です。</translation>
    </message>
    <message>
        <source>The remote folder &apos;%1&apos; does not exist.</source>
        <translation>リモートのフォルダー &apos;%1&apos; は存在しません。</translation>
    </message>
    <message>
        <source>Synchronizing with deletion deletes every file under the local folder &apos;%1&apos;.</source>
        <translation>削除を伴う同期では、ローカルのフォルダー &apos;%1&apos; の下のすべてのファイルが削除されます。</translation>
    </message>
    <message>
        <source>The local folder &apos;%1&apos; is empty.</source>
        <translation>ローカルのフォルダー &apos;%1&apos; は空です。</translation>
    </message>
    <message>
        <source>The local folder &apos;%1&apos; does not exist.</source>
        <translation>ローカルのフォルダー &apos;%1&apos; は存在しません。</translation>
    </message>
    <message>
        <source>Synchronizing with deletion deletes every file under the remote folder &apos;%1&apos;.</source>
        <translation>削除を伴う同期では、リモートのフォルダー &apos;%1&apos; の下のすべてのファイルが削除されます。</translation>
    </message>
    <message>
        <source>Do you want to continue?</source>
        <translation>続けますか?</translation>
    </message>
    <message>
        <source>Check the synchronization source</source>
        <translation>同期元を確認</translation>
    </message>
    <message>
        <source>The connection of this session was lost during a transfer.</source>
        <translation>転送中にこのセッションの接続が失われました。</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>未接続</translation>
    </message>
    <message>
        <source>Some names from the server are no plain file names; they were not downloaded.</source>
        <translation>サーバーからの一部の名前は通常のファイル名ではないため、ダウンロードしませんでした。</translation>
    </message>
</context>
<context>
    <name>VeskSitePasswordKeyring</name>
    <message>
        <source>No system keyring is available. Site passwords are kept only until Morvex Selune dialog ends, and are not saved.</source>
        <translation>システムのキーリングを利用できません。サイトのパスワードは Morvex Selune dialog の終了までしか保持されず、保存されません。</translation>
    </message>
</context>
<context>
    <name>VeskSpeedLimit</name>
    <message>
        <source>Unlimited</source>
        <translation>無制限</translation>
    </message>
</context>
<context>
    <name>VeskSyncBaseWidget</name>
    <message>
        <source>Folders</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>参照</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>To remote</source>
        <translation>リモートへ</translation>
    </message>
    <message>
        <source>To local</source>
        <translation>ローカルへ</translation>
    </message>
    <message>
        <source>Conditions along modification time and size</source>
        <translation>更新日時とサイズによる条件</translation>
    </message>
    <message>
        <source>Newer</source>
        <translation>新しいもの</translation>
    </message>
    <message>
        <source>Size different</source>
        <translation>サイズが異なる</translation>
    </message>
    <message>
        <source>All</source>
        <translation>すべて</translation>
    </message>
    <message>
        <source>Include modification time and size identical</source>
        <translation>更新日時とサイズが同じものを含める</translation>
    </message>
    <message>
        <source>Exclude modification time and size identical</source>
        <translation>更新日時とサイズが同じものを除く</translation>
    </message>
    <message>
        <source>Other conditions</source>
        <translation>その他の条件</translation>
    </message>
    <message>
        <source>Existing files only (ignoring new files)</source>
        <translation>既存のファイルのみ (新しいファイルは無視)</translation>
    </message>
    <message>
        <source>Ignore existing files (both checks make no updates, but deletion available)</source>
        <translation>既存のファイルを無視する (どちらの確認でも更新しませんが、削除はできます)</translation>
    </message>
    <message>
        <source>No transfer empty directories</source>
        <translation>空のディレクトリーを転送しない</translation>
    </message>
    <message>
        <source>Maximum size:</source>
        <translation>最大サイズ:</translation>
    </message>
    <message>
        <source>Minimum size:</source>
        <translation>最小サイズ:</translation>
    </message>
    <message>
        <source>* Files whose names start with &apos;.&apos; will not be processed since showing hidden and system files is disabled between different platforms (Windows or Linux/macOS).</source>
        <translation>* 異なるプラットフォーム (Windows または Linux/macOS) の間では隠しファイルとシステムファイルの表示が無効になるため、名前が &apos;.&apos; で始まるファイルは処理されません。</translation>
    </message>
</context>
<context>
    <name>VeskSyncDialog</name>
    <message>
        <source>Fundamental</source>
        <translation>基本</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Extension</source>
        <translation>拡張</translation>
    </message>
    <message>
        <source>Run Histories</source>
        <translation>実行履歴</translation>
    </message>
    <message>
        <source>Estimate</source>
        <translation>見積もり</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>実行</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>VeskSyncExtensionWidget</name>
    <message>
        <source>zsync command line options</source>
        <translation>zsync のコマンドラインオプション</translation>
    </message>
    <message>
        <source>* This input supports the following options.</source>
        <translation>* この入力では次のオプションを使用できます。</translation>
    </message>
    <message>
        <source>Filters</source>
        <translation>フィルター</translation>
    </message>
    <message>
        <source>e.g. - *.txt (excluding text files)</source>
        <translation>例: - *.txt (テキストファイルを除外)</translation>
    </message>
    <message>
        <source>e.g. + *.jpg (including jpg files)</source>
        <translation>例: + *.jpg (jpg ファイルを含める)</translation>
    </message>
    <message>
        <source>e.g. - * (excluding all files)</source>
        <translation>例: - * (すべてのファイルを除外)</translation>
    </message>
    <message>
        <source>e.g. --zyr-exclude or -H (excluding files such as .zyr.out)</source>
        <translation>例: --zyr-exclude または -H (.zyr.out などのファイルを除外)</translation>
    </message>
    <message>
        <source>Filter %1:</source>
        <translation>フィルター %1:</translation>
    </message>
    <message>
        <source>Use --zyr-exclude (-H) with multi-platform compatibility</source>
        <translation>マルチプラットフォーム互換のために --zyr-exclude (-H) を使う</translation>
    </message>
    <message>
        <source>Please use this option when you make transfers between Windows and Linux/macOS.</source>
        <translation>Windows と Linux/macOS の間で転送する場合に使ってください。</translation>
    </message>
</context>
<context>
    <name>VeskSyncOptionsWidget</name>
    <message>
        <source>File Transfer Control</source>
        <translation>ファイル転送の制御</translation>
    </message>
    <message>
        <source>Resume partially transferred files</source>
        <translation>途中まで転送したファイルを再開する</translation>
    </message>
    <message>
        <source>Keep partial files on sub-directory:</source>
        <translation>部分ファイルを保存するサブディレクトリー:</translation>
    </message>
    <message>
        <source>In-place resuming will be performed without this option.</source>
        <translation>このオプションがない場合はその場で再開します。</translation>
    </message>
    <message>
        <source>Use checksum instead of checking identification of modification time and size</source>
        <translation>更新日時とサイズの一致を確認する代わりにチェックサムを使う</translation>
    </message>
    <message>
        <source>Delete files at destination which do not exist at source</source>
        <translation>転送元に存在しないファイルを転送先から削除する</translation>
    </message>
    <message>
        <source>File Timestamp Preservation</source>
        <translation>ファイルのタイムスタンプの保持</translation>
    </message>
    <message>
        <source>Preserve modification time</source>
        <translation>更新日時を保持する</translation>
    </message>
    <message>
        <source>Omit preservation of modification time for directories</source>
        <translation>ディレクトリーの更新日時を保持しない</translation>
    </message>
    <message>
        <source>Omit preservation of modification time for symbolic links</source>
        <translation>シンボリックリンクの更新日時を保持しない</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>バックアップ</translation>
    </message>
    <message>
        <source>Make backups</source>
        <translation>バックアップを作成する</translation>
    </message>
    <message>
        <source>To directory :</source>
        <translation>移動先ディレクトリー :</translation>
    </message>
    <message>
        <source>If you do not specify any suffix, files will be backed up in their original names.</source>
        <translation>サフィックスを指定しない場合、ファイルは元の名前でバックアップされます。</translation>
    </message>
    <message>
        <source>Suffix of filenames :</source>
        <translation>ファイル名のサフィックス :</translation>
    </message>
    <message>
        <source>Default is &apos;~&apos; without specifying any suffix.</source>
        <translation>既定では、サフィックスを指定しない場合 &apos;~&apos; です。</translation>
    </message>
</context>
<context>
    <name>VeskSynchronizationBookmarkWidget</name>
    <message>
        <source>Favorites (up to %1)</source>
        <translation>お気に入り (最大 %1)</translation>
    </message>
    <message>
        <source>Histories</source>
        <translation>履歴</translation>
    </message>
    <message>
        <source>Load this favorite as a run configuration for sync</source>
        <translation>このお気に入りを同期の実行設定として読み込みます</translation>
    </message>
    <message>
        <source>Delete this favorite.</source>
        <translation>このお気に入りを削除します。</translation>
    </message>
    <message>
        <source>Load this history as a run configuration for sync</source>
        <translation>この履歴を同期の実行設定として読み込みます</translation>
    </message>
    <message>
        <source>Add this history to favorites.</source>
        <translation>この履歴をお気に入りに追加します。</translation>
    </message>
    <message>
        <source>Delete this history.</source>
        <translation>この履歴を削除します。</translation>
    </message>
    <message>
        <source>You cannot add any favorite since the limit is up to %1.</source>
        <translation>上限が %1 個のため、お気に入りを追加できません。</translation>
    </message>
    <message>
        <source>Please change the preferences if you need.</source>
        <translation>必要に応じて環境設定を変更してください。</translation>
    </message>
    <message>
        <source>You already have %1 favorites.</source>
        <translation>すでに %1 個のお気に入りがあります。</translation>
    </message>
    <message>
        <source>You can have favorites up to %1.</source>
        <translation>お気に入りは %1 個まで登録できます。</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>You could not add the history to favorites.</source>
        <translation>履歴をお気に入りに追加できませんでした。</translation>
    </message>
    <message>
        <source>Run configuration loaded.</source>
        <translation>実行設定を読み込みました。</translation>
    </message>
</context>
<context>
    <name>VeskSynchronizationPreviewDialog</name>
    <message>
        <source>Transfer Size and Execution Time</source>
        <translation>転送サイズと実行時間</translation>
    </message>
    <message>
        <source>Listing files to synchronize with its transfer size ...</source>
        <translation>同期するファイルとその転送サイズを一覧にしています ...</translation>
    </message>
    <message>
        <source>Number of files:</source>
        <translation>ファイル数:</translation>
    </message>
    <message>
        <source>Transfer size:</source>
        <translation>転送サイズ:</translation>
    </message>
    <message>
        <source>Estimated time by 10MB/s:</source>
        <translation>10MB/s での予想時間:</translation>
    </message>
    <message>
        <source>-- Target directories</source>
        <translation>-- 対象ディレクトリー</translation>
    </message>
    <message>
        <source>Number of directories:</source>
        <translation>ディレクトリー数:</translation>
    </message>
    <message>
        <source>Number of empty directories:</source>
        <translation>空のディレクトリー数:</translation>
    </message>
    <message>
        <source>Files to transfer:</source>
        <translation>転送するファイル:</translation>
    </message>
    <message>
        <source>Files to delete, at the destination but not at the source:</source>
        <translation>削除するファイル (転送先にあり転送元にないもの):</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>secs</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Files at the destination which do not exist at the source will be deleted; they could not be listed.</source>
        <translation>転送元に存在しない転送先のファイルは削除されます。それらを一覧にできませんでした。</translation>
    </message>
    <message>
        <source>Files at the destination which do not exist at the source will be deleted; listing them is canceled or met a failure.</source>
        <translation>転送元に存在しない転送先のファイルは削除されます。その一覧の作成は中止されたか、失敗しました。</translation>
    </message>
    <message>
        <source>Listing files is done.</source>
        <translation>ファイルの一覧を作成しました。</translation>
    </message>
    <message>
        <source>Listing files is canceled or met a failure.</source>
        <translation>ファイルの一覧の作成は中止されたか、失敗しました。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>VeskSynchronizationRunConfigurationDetailDialog</name>
    <message>
        <source>Transfer Direction</source>
        <translation>転送の方向</translation>
    </message>
    <message>
        <source>Local:</source>
        <translation>ローカル:</translation>
    </message>
    <message>
        <source>Remote:</source>
        <translation>リモート:</translation>
    </message>
    <message>
        <source>Conditions</source>
        <translation>条件</translation>
    </message>
    <message>
        <source>Copy newer files</source>
        <translation>新しいファイルをコピー</translation>
    </message>
    <message>
        <source>Copy files which are different in size</source>
        <translation>サイズの異なるファイルをコピー</translation>
    </message>
    <message>
        <source>Copy all files</source>
        <translation>すべてのファイルをコピー</translation>
    </message>
    <message>
        <source>Include modification time and size identical</source>
        <translation>更新日時とサイズが同じものを含める</translation>
    </message>
    <message>
        <source>Exclude modification time and size identical</source>
        <translation>更新日時とサイズが同じものを除く</translation>
    </message>
    <message>
        <source>Existing files only (ignoring new files)</source>
        <translation>既存のファイルのみ (新しいファイルは無視)</translation>
    </message>
    <message>
        <source>Ignore existing files (both checks make no updates, but deletion available)</source>
        <translation>既存のファイルを無視する (どちらの確認でも更新しませんが、削除はできます)</translation>
    </message>
    <message>
        <source>No transfer empty directories</source>
        <translation>空のディレクトリーを転送しない</translation>
    </message>
    <message>
        <source>Maximum file size</source>
        <translation>最大ファイルサイズ</translation>
    </message>
    <message>
        <source>Minimum file size</source>
        <translation>最小ファイルサイズ</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Resume partially transferred files</source>
        <translation>途中まで転送したファイルを再開する</translation>
    </message>
    <message>
        <source>Keep partial files on sub-directory:</source>
        <translation>部分ファイルを保存するサブディレクトリー:</translation>
    </message>
    <message>
        <source>Use checksum instead of checking modification time and size</source>
        <translation>更新日時とサイズを確認する代わりにチェックサムを使う</translation>
    </message>
    <message>
        <source>Delete files at destination which do not exist at source</source>
        <translation>転送元に存在しないファイルを転送先から削除する</translation>
    </message>
    <message>
        <source>Preserve modification time</source>
        <translation>更新日時を保持する</translation>
    </message>
    <message>
        <source>Omit preservation of modification time for directories</source>
        <translation>ディレクトリーの更新日時を保持しない</translation>
    </message>
    <message>
        <source>Omit preservation of modification time for symbolic links</source>
        <translation>シンボリックリンクの更新日時を保持しない</translation>
    </message>
    <message>
        <source>Make backups</source>
        <translation>バックアップを作成する</translation>
    </message>
    <message>
        <source>Backup to directory :</source>
        <translation>バックアップ先ディレクトリー :</translation>
    </message>
    <message>
        <source>Suffix of backup file names :</source>
        <translation>バックアップファイル名のサフィックス :</translation>
    </message>
    <message>
        <source>zsync command line options</source>
        <translation>zsync のコマンドラインオプション</translation>
    </message>
    <message>
        <source>No options</source>
        <translation>オプションなし</translation>
    </message>
    <message>
        <source>Filters</source>
        <translation>フィルター</translation>
    </message>
    <message>
        <source>Filter %1:</source>
        <translation>フィルター %1:</translation>
    </message>
    <message>
        <source>No filters</source>
        <translation>フィルターなし</translation>
    </message>
    <message>
        <source>Use --zyr-exclude (-H) with multi-platform compatibility</source>
        <translation>マルチプラットフォーム互換のために --zyr-exclude (-H) を使う</translation>
    </message>
    <message>
        <source>Show unused options</source>
        <translation>使用しないオプションを表示する</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Synchronization of %1</source>
        <translation>%1 の同期</translation>
    </message>
</context>
<context>
    <name>VeskSynchronizationRunConfigurationFavoriteModel</name>
    <message>
        <source>Run Configuration</source>
        <translation>実行設定</translation>
    </message>
</context>
<context>
    <name>VeskSynchronizationRunConfigurationHistoryModel</name>
    <message>
        <source>Last used</source>
        <translation>最終使用日時</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>回数</translation>
    </message>
    <message>
        <source>Run Configuration</source>
        <translation>実行設定</translation>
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
<context>
    <name>VeskTabWidget</name>
    <message>
        <source>Disconnect Session</source>
        <translation>セッションを切断</translation>
    </message>
    <message>
        <source>Close Session</source>
        <translation>セッションを閉じる</translation>
    </message>
    <message>
        <source>Server Protocol Info.</source>
        <translation>サーバーのプロトコル情報</translation>
    </message>
</context>
<context>
    <name>VeskUtility</name>
    <message>
        <source>The server does not support the requested text encoding.</source>
        <translation>サーバーは要求した文字エンコーディングをサポートしていません。</translation>
    </message>
    <message>
        <source>The server does not support the requested cipher.</source>
        <translation>サーバーは要求した暗号方式をサポートしていません。</translation>
    </message>
    <message>
        <source>The server does not support the requested compression.</source>
        <translation>サーバーは要求した圧縮方式をサポートしていません。</translation>
    </message>
    <message>
        <source>Authentication is required.</source>
        <translation>認証が必要です。</translation>
    </message>
    <message>
        <source>A file entry was not found.</source>
        <translation>ファイルエントリーが見つかりませんでした。</translation>
    </message>
    <message>
        <source>A file entry could not be processed.</source>
        <translation>ファイルエントリーを処理できませんでした。</translation>
    </message>
    <message>
        <source>Finding files was failed.</source>
        <translation>ファイルの検索に失敗しました。</translation>
    </message>
    <message>
        <source>Authentication was failed.</source>
        <translation>認証に失敗しました。</translation>
    </message>
    <message>
        <source>Negotiating the session options was failed.</source>
        <translation>セッションのオプションの交渉に失敗しました。</translation>
    </message>
    <message>
        <source>A key exchange is required.</source>
        <translation>鍵交換が必要です。</translation>
    </message>
    <message>
        <source>Operation was ended by the application.</source>
        <translation>アプリケーションにより処理が終了しました。</translation>
    </message>
    <message>
        <source>Session was timed out due to idling of user operation.</source>
        <translation>ユーザーの操作がなかったため、セッションがタイムアウトしました。</translation>
    </message>
    <message>
        <source>If you continue to operate something, please connect to the server again.</source>
        <translation>操作を続ける場合は、サーバーにもう一度接続してください。</translation>
    </message>
    <message>
        <source>Operation terminated unexpectedly.</source>
        <translation>処理が予期せず終了しました。</translation>
    </message>
    <message>
        <source>Operation was terminated by user.</source>
        <translation>ユーザーにより処理が中止されました。</translation>
    </message>
    <message>
        <source>Session was aborted.</source>
        <translation>セッションが中断されました。</translation>
    </message>
    <message>
        <source>Too many files were requested at once.</source>
        <translation>一度に要求されたファイルが多すぎます。</translation>
    </message>
    <message>
        <source>A file was not found.</source>
        <translation>ファイルが見つかりませんでした。</translation>
    </message>
    <message>
        <source>The file might be removed or moved by another operation or another process. Please confirm it and try something again as you need.</source>
        <translation>ファイルが別の処理または別のプロセスによって削除または移動された可能性があります。確認してから、必要に応じてもう一度操作してください。</translation>
    </message>
    <message>
        <source>A file already exists.</source>
        <translation>ファイルがすでに存在します。</translation>
    </message>
    <message>
        <source>Permission to access a file was denied.</source>
        <translation>ファイルへのアクセスが拒否されました。</translation>
    </message>
    <message>
        <source>Access rights for the file might be insufficient. Please check the rights to access it.</source>
        <translation>ファイルへのアクセス権が不足している可能性があります。アクセス権を確認してください。</translation>
    </message>
    <message>
        <source>Unexpected checksums detected</source>
        <translation>予期しないチェックサムを検出しました</translation>
    </message>
    <message>
        <source>An error occurred during writing a file.</source>
        <translation>ファイルの書き込み中にエラーが発生しました。</translation>
    </message>
    <message>
        <source>A directory could not be created.</source>
        <translation>ディレクトリーを作成できませんでした。</translation>
    </message>
    <message>
        <source>A link could not be created.</source>
        <translation>リンクを作成できませんでした。</translation>
    </message>
    <message>
        <source>An error occurred during reading a file.</source>
        <translation>ファイルの読み込み中にエラーが発生しました。</translation>
    </message>
    <message>
        <source>A directory was found where a file was expected.</source>
        <translation>ファイルがあるべき場所にディレクトリーがありました。</translation>
    </message>
    <message>
        <source>A file was found where a directory was expected.</source>
        <translation>ディレクトリーがあるべき場所にファイルがありました。</translation>
    </message>
    <message>
        <source>A file could not be deleted.</source>
        <translation>ファイルを削除できませんでした。</translation>
    </message>
    <message>
        <source>Files are the same file.</source>
        <translation>同じファイルです。</translation>
    </message>
    <message>
        <source>A directory could not be replaced.</source>
        <translation>ディレクトリーを置き換えられませんでした。</translation>
    </message>
    <message>
        <source>A file could not be replaced by one of another kind.</source>
        <translation>ファイルを別の種類のものに置き換えられませんでした。</translation>
    </message>
    <message>
        <source>A directory was skipped because recursion is off.</source>
        <translation>再帰が無効のため、ディレクトリーをスキップしました。</translation>
    </message>
    <message>
        <source>A temporary file could not be written.</source>
        <translation>一時ファイルに書き込めませんでした。</translation>
    </message>
    <message>
        <source>A received file could not be put in place.</source>
        <translation>受信したファイルを配置できませんでした。</translation>
    </message>
    <message>
        <source>A directory is not empty.</source>
        <translation>ディレクトリーが空ではありません。</translation>
    </message>
    <message>
        <source>A symbolic link points to nothing.</source>
        <translation>シンボリックリンクの参照先がありません。</translation>
    </message>
    <message>
        <source>The modification time of a file is missing.</source>
        <translation>ファイルの更新日時がありません。</translation>
    </message>
    <message>
        <source>A file lies outside the permitted directories.</source>
        <translation>ファイルが許可されたディレクトリーの外にあります。</translation>
    </message>
    <message>
        <source>A file exceeds the size limit.</source>
        <translation>ファイルがサイズの上限を超えています。</translation>
    </message>
    <message>
        <source>Server is busy.</source>
        <translation>サーバーがビジー状態です。</translation>
    </message>
    <message>
        <source>Connecting was failed.</source>
        <translation>接続に失敗しました。</translation>
    </message>
    <message>
        <source>A server FQDN or IP address might be wrong or a network to the server might be unreachable in temporary failure or due to other reasons (e.g. firewall, etc).</source>
        <translation>サーバーの FQDN または IP アドレスが誤っているか、一時的な障害やその他の理由 (ファイアウォールなど) でサーバーへのネットワークに到達できない可能性があります。</translation>
    </message>
    <message>
        <source>Please confirm they are available and try again.</source>
        <translation>利用できることを確認してから、もう一度試してください。</translation>
    </message>
    <message>
        <source>The operation is not permitted.</source>
        <translation>その処理は許可されていません。</translation>
    </message>
    <message>
        <source>A message exceeded the transfer buffer.</source>
        <translation>メッセージが転送バッファーを超えました。</translation>
    </message>
    <message>
        <source>The transfer options of the peer are incompatible.</source>
        <translation>相手の転送オプションに互換性がありません。</translation>
    </message>
    <message>
        <source>Operation was ended by a resource limit of the system.</source>
        <translation>システムのリソース制限により処理が終了しました。</translation>
    </message>
    <message>
        <source>The server&apos;s protocol version is incompatible.</source>
        <translation>サーバーのプロトコルのバージョンに互換性がありません。</translation>
    </message>
    <message>
        <source>Setting up the operation was failed.</source>
        <translation>処理の準備に失敗しました。</translation>
    </message>
    <message>
        <source>Connection is unavailable.</source>
        <translation>接続を利用できません。</translation>
    </message>
    <message>
        <source>The connection to the server was disconnected due to temporary transport failure, network errors or other reasons.</source>
        <translation>一時的な通信障害、ネットワークエラーまたはその他の理由により、サーバーへの接続が切断されました。</translation>
    </message>
    <message>
        <source>The disk is full.</source>
        <translation>ディスクがいっぱいです。</translation>
    </message>
    <message>
        <source>The session was not found.</source>
        <translation>セッションが見つかりませんでした。</translation>
    </message>
    <message>
        <source>A protocol error occurred.</source>
        <translation>プロトコルエラーが発生しました。</translation>
    </message>
    <message>
        <source>Operation was ended while cleaning up.</source>
        <translation>後始末の途中で処理が終了しました。</translation>
    </message>
    <message>
        <source>A internal error occurred.</source>
        <translation>内部エラーが発生しました。</translation>
    </message>
    <message>
        <source>An unknown error occurred.</source>
        <translation>不明なエラーが発生しました。</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>Changing the current %1 to &apos;%2&apos; could not be performed.</source>
        <translation>現在の %1 を &apos;%2&apos; に変更できませんでした。</translation>
    </message>
    <message>
        <source>Changing the file properties of &apos;%1&apos; could not be performed.</source>
        <translation>&apos;%1&apos; のファイルのプロパティを変更できませんでした。</translation>
    </message>
    <message>
        <source>Copying files on the server to a destination of &apos;%1&apos; at local could not be performed.</source>
        <translation>サーバーのファイルをローカルの &apos;%1&apos; にコピーできませんでした。</translation>
    </message>
    <message>
        <source>Synchronizing files on the remote %1 of &apos;%2&apos; to the local one of &apos;%3&apos; could not be performed.</source>
        <translation>リモートの %1 &apos;%2&apos; のファイルをローカルの &apos;%3&apos; と同期できませんでした。</translation>
    </message>
    <message>
        <source>Copying files on local to a destination of &apos;%1&apos; at the server could not be performed.</source>
        <translation>ローカルのファイルをサーバーの &apos;%1&apos; にコピーできませんでした。</translation>
    </message>
    <message>
        <source>Synchronizing files on the local %1 of &apos;%2&apos; to the remote one of &apos;%3&apos; could not be performed.</source>
        <translation>ローカルの %1 &apos;%2&apos; のファイルをリモートの &apos;%3&apos; と同期できませんでした。</translation>
    </message>
    <message>
        <source>Creating a %1 of &apos;%2&apos; could not be performed.</source>
        <translation>&apos;%2&apos; の %1 を作成できませんでした。</translation>
    </message>
    <message>
        <source>Creating a symbolic link from &apos;%1&apos; to &apos;%2&apos; could not be performed.</source>
        <translation>&apos;%1&apos; から &apos;%2&apos; へのシンボリックリンクを作成できませんでした。</translation>
    </message>
    <message>
        <source>Creating a hard link at &apos;%1&apos; as &apos;%2&apos; could not be performed.</source>
        <translation>&apos;%1&apos; に &apos;%2&apos; へのハードリンクを作成できませんでした。</translation>
    </message>
    <message>
        <source>Removing files could not be performed completely.</source>
        <translation>ファイルをすべて削除することはできませんでした。</translation>
    </message>
    <message>
        <source>Getting the working %1 could not be performed.</source>
        <translation>作業中の %1 を取得できませんでした。</translation>
    </message>
    <message>
        <source>Listing files on a %1 of &apos;%2&apos; could not be performed.</source>
        <translation>&apos;%2&apos; の %1 のファイルを一覧にできませんでした。</translation>
    </message>
    <message>
        <source>Getting a file information of &apos;%1&apos; could not be performed.</source>
        <translation>&apos;%1&apos; のファイル情報を取得できませんでした。</translation>
    </message>
    <message>
        <source>Please go back home from the command menu.</source>
        <translation>コマンドメニューからホームに戻ってください。</translation>
    </message>
    <message>
        <source>Renaming a file of &apos;%1&apos; to another one named of &apos;%2&apos; could not be performed.</source>
        <translation>ファイル &apos;%1&apos; の名前を &apos;%2&apos; に変更できませんでした。</translation>
    </message>
    <message>
        <source>Moving %1 files to a destination of &apos;%2&apos; could not be performed.</source>
        <translation>%1 個のファイルを &apos;%2&apos; に移動できませんでした。</translation>
    </message>
    <message>
        <source>Copying a file of &apos;%1&apos; to another one named of &apos;%2&apos; on the server could not be performed.</source>
        <translation>サーバー上でファイル &apos;%1&apos; を &apos;%2&apos; という名前のファイルにコピーできませんでした。</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>File Folder</source>
        <translation>ファイルフォルダー</translation>
    </message>
    <message>
        <source>All files have been successfully %1ed to %2.</source>
        <translation>すべてのファイルを %2 に %1 しました。</translation>
    </message>
    <message>
        <source>%1ing files to %2 has been done. Some files were rejected by user operation.</source>
        <translation>%2 へのファイルの %1 が完了しました。一部のファイルはユーザーの操作により除外されました。</translation>
    </message>
    <message>
        <source>%1ing files to %2 is canceled.</source>
        <translation>%2 へのファイルの %1 を中止しました。</translation>
    </message>
    <message>
        <source>%1ing files to %2 has encountered failures on %3 files.</source>
        <translation>%2 へのファイルの %1 で、%3 個のファイルが失敗しました。</translation>
    </message>
    <message>
        <source>%1ing files to %2 was failed.</source>
        <translation>%2 へのファイルの %1 に失敗しました。</translation>
    </message>
    <message>
        <source>Reason 0x%1</source>
        <translation>理由 0x%1</translation>
    </message>
    <message>
        <source>The path is too long: %1 bytes, the limit is %2.</source>
        <translation>パスが長すぎます: %1 バイト、上限は %2 です。</translation>
    </message>
    <message>
        <source>Its name cannot be made at the destination.</source>
        <translation>その名前を転送先で作成できません。</translation>
    </message>
    <message>
        <source>%1 hidden entries or dead links were left out; &quot;Show hidden files&quot; in the File Viewer preferences takes them along.</source>
        <translation>%1 個の隠しエントリーまたはリンク切れを除外しました。ファイルビューアーの環境設定の &quot;Show hidden files&quot; で含められます。</translation>
    </message>
    <message>
        <source>Changed while it was sent: it grew, and the %1 bytes it was listed with were sent.</source>
        <translation>送信中に変更されました: ファイルが大きくなったため、一覧にしたときの %1 バイトを送信しました。</translation>
    </message>
    <message>
        <source>The file %1 changed while it was sent: it grew, and the %2 bytes it was listed with were sent.</source>
        <translation>ファイル %1 は送信中に変更されました: ファイルが大きくなったため、一覧にしたときの %2 バイトを送信しました。</translation>
    </message>
    <message>
        <source>... and %1 more.</source>
        <translation>... ほか %1 件。</translation>
    </message>
    <message>
        <source>1 hidden entry or dead link left out; &quot;Show hidden files&quot; takes it along.</source>
        <translation>1 個の隠しエントリーまたはリンク切れを除外しました。&quot;Show hidden files&quot; で含められます。</translation>
    </message>
    <message>
        <source>%1 hidden entries or dead links left out; &quot;Show hidden files&quot; takes them along.</source>
        <translation>%1 個の隠しエントリーまたはリンク切れを除外しました。&quot;Show hidden files&quot; で含められます。</translation>
    </message>
    <message>
        <source>%1 hidden entries or links were left out; &quot;Show hidden files&quot; in the File Viewer preferences takes the hidden ones along, the synchronization&apos;s option &quot;--links&quot; the links.</source>
        <translation>%1 個の隠しエントリーまたはリンクを除外しました。隠しエントリーはファイルビューアーの環境設定の &quot;Show hidden files&quot; で、リンクは同期のオプション &quot;--links&quot; で含められます。</translation>
    </message>
    <message>
        <source>1 hidden entry or link left out; &quot;Show hidden files&quot; or &quot;--links&quot; takes it along.</source>
        <translation>1 個の隠しエントリーまたはリンクを除外しました。&quot;Show hidden files&quot; または &quot;--links&quot; で含められます。</translation>
    </message>
    <message>
        <source>%1 hidden entries or links left out; &quot;Show hidden files&quot; and &quot;--links&quot; take them along.</source>
        <translation>%1 個の隠しエントリーまたはリンクを除外しました。&quot;Show hidden files&quot; と &quot;--links&quot; で含められます。</translation>
    </message>
    <message>
        <source>1 link was left out; the synchronization&apos;s option &quot;--links&quot; takes it along.</source>
        <translation>1 個のリンクを除外しました。同期のオプション &quot;--links&quot; で含められます。</translation>
    </message>
    <message>
        <source>%1 links were left out; the synchronization&apos;s option &quot;--links&quot; takes them along.</source>
        <translation>%1 個のリンクを除外しました。同期のオプション &quot;--links&quot; で含められます。</translation>
    </message>
    <message>
        <source>1 link left out; &quot;--links&quot; takes it along.</source>
        <translation>1 個のリンクを除外しました。&quot;--links&quot; で含められます。</translation>
    </message>
    <message>
        <source>%1 links left out; &quot;--links&quot; takes them along.</source>
        <translation>%1 個のリンクを除外しました。&quot;--links&quot; で含められます。</translation>
    </message>
    <message>
        <source>1 device, FIFO or socket was left out; the synchronization&apos;s options &quot;--devices&quot; and &quot;--specials&quot; take such files along.</source>
        <translation>1 個のデバイス、FIFO またはソケットを除外しました。同期のオプション &quot;--devices&quot; と &quot;--specials&quot; でこのようなファイルを含められます。</translation>
    </message>
    <message>
        <source>%1 devices, FIFOs or sockets were left out; the synchronization&apos;s options &quot;--devices&quot; and &quot;--specials&quot; take them along.</source>
        <translation>%1 個のデバイス、FIFO またはソケットを除外しました。同期のオプション &quot;--devices&quot; と &quot;--specials&quot; で含められます。</translation>
    </message>
    <message>
        <source>1 device, FIFO or socket left out; &quot;--devices&quot; or &quot;--specials&quot; takes it along.</source>
        <translation>1 個のデバイス、FIFO またはソケットを除外しました。&quot;--devices&quot; または &quot;--specials&quot; で含められます。</translation>
    </message>
    <message>
        <source>%1 devices, FIFOs or sockets left out; &quot;--devices&quot; and &quot;--specials&quot; take them along.</source>
        <translation>%1 個のデバイス、FIFO またはソケットを除外しました。&quot;--devices&quot; と &quot;--specials&quot; で含められます。</translation>
    </message>
    <message>
        <source>1 file grew while sent; its listed size was sent.</source>
        <translation>1 個のファイルが送信中に大きくなりました。一覧にしたときのサイズを送信しました。</translation>
    </message>
    <message>
        <source>%1 files grew while sent; their listed sizes were sent.</source>
        <translation>%1 個のファイルが送信中に大きくなりました。一覧にしたときのサイズを送信しました。</translation>
    </message>
    <message>
        <source>1 file was passed over as you chose not to overwrite it; the destination&apos;s file is kept as it was.</source>
        <translation>上書きしないことを選択したため、1 個のファイルをスキップしました。転送先のファイルはそのまま残っています。</translation>
    </message>
    <message>
        <source>%1 files were passed over as you chose not to overwrite them; the destination&apos;s files are kept as they were.</source>
        <translation>上書きしないことを選択したため、%1 個のファイルをスキップしました。転送先のファイルはそのまま残っています。</translation>
    </message>
    <message>
        <source>1 file not overwritten, as you chose.</source>
        <translation>選択により 1 個のファイルを上書きしませんでした。</translation>
    </message>
    <message>
        <source>%1 files not overwritten, as you chose.</source>
        <translation>選択により %1 個のファイルを上書きしませんでした。</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>You could not push a file transfer operation copying files to the remote %1 of %2.</source>
        <translation>%2 のリモートの %1 にファイルをコピーする転送処理を追加できませんでした。</translation>
    </message>
    <message>
        <source>You could not push a file transfer operation copying files to the local %1 of %2.</source>
        <translation>%2 のローカルの %1 にファイルをコピーする転送処理を追加できませんでした。</translation>
    </message>
    <message>
        <source>You could not push a file transfer operation synchronizing files to the remote %1 of %2.</source>
        <translation>%2 のリモートの %1 にファイルを同期する転送処理を追加できませんでした。</translation>
    </message>
    <message>
        <source>You could not push a file transfer operation synchronizing files to the local %1 of %2.</source>
        <translation>%2 のローカルの %1 にファイルを同期する転送処理を追加できませんでした。</translation>
    </message>
    <message>
        <source>%1 transfer operations are now working under the limitation of %2 concurrent operations available.</source>
        <translation>同時に実行できる処理は %2 個までに制限されており、現在 %1 個の転送処理を実行しています。</translation>
    </message>
    <message>
        <source>Please change the limitation at the preferences if you need.</source>
        <translation>必要に応じて環境設定で制限を変更してください。</translation>
    </message>
    <message>
        <source>%1 download operations working</source>
        <translation>%1 個のダウンロード処理を実行中</translation>
    </message>
    <message>
        <source>%1 upload operations working</source>
        <translation>%1 個のアップロード処理を実行中</translation>
    </message>
    <message>
        <source>%1 operations working</source>
        <translation>%1 個の処理を実行中</translation>
    </message>
    <message>
        <source>The destination %1 already has the file &apos;%2&apos;.</source>
        <translation>転送先の %1 にはすでにファイル &apos;%2&apos; があります。</translation>
    </message>
    <message>
        <source>Go to parent %1</source>
        <translation>親 %1 に移動</translation>
    </message>
    <message>
        <source>Go to home %1</source>
        <translation>ホーム %1 に移動</translation>
    </message>
    <message>
        <source>Go to the desktop</source>
        <translation>デスクトップに移動</translation>
    </message>
    <message>
        <source>Go to favorite %1 (or histories)</source>
        <translation>お気に入り (または履歴) の %1 に移動</translation>
    </message>
    <message>
        <source>Go to a %1 by entering its path</source>
        <translation>パスを入力して %1 に移動</translation>
    </message>
    <message>
        <source>Please &apos;Enter&apos; or &apos;Return&apos; key to go the %1 which you enter</source>
        <translation>&apos;Enter&apos; または &apos;Return&apos; キーを押すと、入力した %1 に移動します</translation>
    </message>
    <message>
        <source>You can show favorites and histories by double-click here.</source>
        <translation>ここをダブルクリックすると、お気に入りと履歴を表示できます。</translation>
    </message>
    <message>
        <source>Refresh %1 view</source>
        <translation>%1 の表示を更新</translation>
    </message>
    <message>
        <source>Resolve symbolic links</source>
        <translation>シンボリックリンクを解決する</translation>
    </message>
    <message>
        <source>Show properties of the selected file or %1</source>
        <translation>選択したファイルまたは %1 のプロパティを表示</translation>
    </message>
    <message>
        <source>Create a new %1</source>
        <translation>新しい %1 を作成</translation>
    </message>
    <message>
        <source>Save the current %1 as favorite</source>
        <translation>現在の %1 をお気に入りとして保存</translation>
    </message>
    <message>
        <source>Close the selector of %1.</source>
        <translation>%1 の選択を閉じます。</translation>
    </message>
    <message>
        <source>Changing %1 failed</source>
        <translation>%1 の変更に失敗しました</translation>
    </message>
    <message>
        <source>Changing the current %1 to &apos;%2&apos; could not be performed because it is not found.</source>
        <translation>&apos;%2&apos; が見つからないため、現在の %1 を変更できませんでした。</translation>
    </message>
    <message>
        <source>Changing the current %1 to &apos;%2&apos; could not be performed because it is not a %1.</source>
        <translation>&apos;%2&apos; は %1 ではないため、現在の %1 を変更できませんでした。</translation>
    </message>
    <message>
        <source>%1 in %2 files. %3 files and %4 %5 (total %6)</source>
        <translation>%2 ファイル中 %1。%3 ファイルと %4 %5 (合計 %6)</translation>
    </message>
    <message>
        <source>Sync %1</source>
        <translation>%1 を同期</translation>
    </message>
    <message>
        <source>Synchronization %1 on the session of %2</source>
        <translation>%2 のセッションでの同期 %1</translation>
    </message>
    <message>
        <source>Synchronize a %1 to a remote %1 or a local %1</source>
        <translation>%1 をリモートの %1 またはローカルの %1 と同期します</translation>
    </message>
    <message>
        <source>Local %1:</source>
        <translation>ローカルの %1:</translation>
    </message>
    <message>
        <source>Remote %1:</source>
        <translation>リモートの %1:</translation>
    </message>
    <message>
        <source>Choose local %1 to synchronize</source>
        <translation>同期するローカルの %1 を選択</translation>
    </message>
    <message>
        <source>Maximum %1 favorites:</source>
        <translation>%1 のお気に入りの最大数:</translation>
    </message>
    <message>
        <source>Maximum %1 histories:</source>
        <translation>%1 の履歴の最大数:</translation>
    </message>
    <message>
        <source>Local %1&apos;s favorites and histories are </source>
        <translation>ローカルの %1 のお気に入りと履歴: </translation>
    </message>
    <message>
        <source>Moving &apos;%1&apos; to the trash was failed.</source>
        <translation>&apos;%1&apos; をゴミ箱に移動できませんでした。</translation>
    </message>
    <message>
        <source>Removing a directory of &apos;%1&apos; was failed.</source>
        <translation>ディレクトリー &apos;%1&apos; の削除に失敗しました。</translation>
    </message>
    <message>
        <source>Removing a file of &apos;%1&apos; was failed.</source>
        <translation>ファイル &apos;%1&apos; の削除に失敗しました。</translation>
    </message>
    <message>
        <source>The name of &apos;%1&apos; to rename already exists on the current directory.</source>
        <translation>変更後の名前 &apos;%1&apos; はすでに現在のディレクトリーにあります。</translation>
    </message>
    <message>
        <source>Operation &apos;%1&apos; Canceled</source>
        <translation>処理 &apos;%1&apos; をキャンセルしました</translation>
    </message>
    <message>
        <source>So your request for new operation was canceled.</source>
        <translation>そのため、新しい処理の要求はキャンセルされました。</translation>
    </message>
    <message>
        <source>Please wait for the previous one being finished.</source>
        <translation>前の処理が終わるまでお待ちください。</translation>
    </message>
    <message>
        <source>An operation to terminate the session is running.</source>
        <translation>セッションを終了する処理を実行中です。</translation>
    </message>
    <message>
        <source>Another operation is running.</source>
        <translation>別の処理を実行中です。</translation>
    </message>
    <message>
        <source>Another operation of &apos;%1&apos; is running.</source>
        <translation>&apos;%1&apos; の別の処理を実行中です。</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>複製</translation>
    </message>
    <message>
        <source>Move to</source>
        <translation>移動先</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>名前を変更</translation>
    </message>
    <message>
        <source>Create Link</source>
        <translation>リンクを作成</translation>
    </message>
    <message>
        <source>Resolve Symbolic Link</source>
        <translation>シンボリックリンクを解決</translation>
    </message>
    <message>
        <source>Property</source>
        <translation>プロパティ</translation>
    </message>
    <message>
        <source>Save Property</source>
        <translation>プロパティを保存</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>To Parent</source>
        <translation>親へ</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>ホーム</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新規</translation>
    </message>
    <message>
        <source>Use ssh-agent</source>
        <translation>ssh-agent を使う</translation>
    </message>
    <message>
        <source>Accept other keys in the agent</source>
        <translation>エージェント内のほかの鍵も受け入れる</translation>
    </message>
    <message>
        <source>You can use &apos;ssh-agent&apos; when keys are formatted in OpenSSH ver. 1 (also available in PuTTY ver. 2 or ver. 3 keys).</source>
        <translation>鍵が OpenSSH ver. 1 の形式 (PuTTY ver. 2 または ver. 3 の鍵も可) の場合は &apos;ssh-agent&apos; を使えます。</translation>
    </message>
</context>
<context>
    <name>ZyrTerminalProxyClient</name>
    <message>
        <source>The transfer engine of this session stopped answering, so the session ended.</source>
        <translation>このセッションの転送エンジンが応答しなくなったため、セッションを終了しました。</translation>
    </message>
    <message>
        <source>The transfer engine of this session stopped unexpectedly, so the session ended.</source>
        <translation>このセッションの転送エンジンが予期せず停止したため、セッションを終了しました。</translation>
    </message>
</context>
<context>
    <name>kob</name>
    <message>
        <source>Passwords are not saved</source>
        <translation>パスワードは保存されません</translation>
    </message>
</context>
<context>
    <name>kob::main</name>
    <message>
        <source>The transfer engine &quot;%1&quot; is missing. It belongs beside this program; please reinstall the application. Connecting to a server is not possible.</source>
        <translation>転送エンジン &quot;%1&quot; がありません。このプログラムと同じ場所に必要です。アプリケーションを再インストールしてください。サーバーに接続することはできません。</translation>
    </message>
    <message>
        <source>The transfer engine &quot;%1&quot; cannot be run (it is not an executable file). Please reinstall the application. Connecting to a server is not possible.</source>
        <translation>転送エンジン &quot;%1&quot; を実行できません (実行可能ファイルではありません)。アプリケーションを再インストールしてください。サーバーに接続することはできません。</translation>
    </message>
    <message>
        <source>Transfer engine missing</source>
        <translation>転送エンジンがありません</translation>
    </message>
</context>
</TS>
