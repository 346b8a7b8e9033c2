// The site's settings before b_params.js (written by the site creator) overrides them.
var		SearchBaseForGoogle="";
var		GlobalWidth=800;
