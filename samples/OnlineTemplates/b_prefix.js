<meta http-equiv="Content-Type" content="text/html; charset=windows-1255">
<link rel="stylesheet" type="text/css" href="b_site.css">
<script type="text/javascript" src="b_defaults.js"></script>
<script type="text/javascript" src="b_params.js"></script>
<script type="text/javascript" src="b_site.js"></script>
